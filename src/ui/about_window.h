// The About window: the background picture with the version written over it.
#pragma once

#include <QPixmap>
#include <QWidget>

class QIcon;
class QLabel;
class QMouseEvent;
class QPaintEvent;

namespace murmex {

class AboutWindow final : public QWidget {
    Q_OBJECT

public:
    // Builds the window and fills it in: load() writes the version into
    // the version label. `icon` is the main window's icon.
    explicit AboutWindow(const QIcon& icon, QWidget* parent = nullptr);

    QLabel* versionLabel() const { return versionLabel_; }
    QLabel* firstNoteLabel() const { return firstNoteLabel_; }
    QLabel* secondNoteLabel() const { return secondNoteLabel_; }

protected:
    // A press of any button on the window's own surface closes it; the labels
    // keep their presses to themselves.
    void mousePressEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void build(const QIcon& icon);
    void load();

    QPixmap picture_;
    QLabel* versionLabel_ = nullptr;
    QLabel* firstNoteLabel_ = nullptr;
    QLabel* secondNoteLabel_ = nullptr;
};

// Creates the About window afresh, shows it modally until it is closed (by a
// press on it or by its close box), then discards it. Timers keep running.
void showAbout(const QIcon& icon, QWidget* parent);

}  // namespace murmex
