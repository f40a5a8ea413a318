// Helpers for driving real Qt objects from a test.
#pragma once

#include <gtest/gtest.h>

#include <QTimer>
#include <functional>
#include <ostream>
#include <string>

class QWidget;

namespace murmex::test {

// Runs the events until done() holds, checking it after every event batch.
// Returns false if it never does: a watchdog ends a loop that would hang the
// test. Not a timing check; it only turns a hang into a failure.
[[nodiscard]] bool runUntil(const std::function<bool()>& done);

// Names a parameterised case after the name field of its parameter.
struct ByName {
    template <class Param>
    std::string operator()(const ::testing::TestParamInfo<Param>& info) const {
        return info.param.name;
    }
};

// Prints such a parameter by its name, so that test lists stay readable. Bring
// it in with `using test::PrintTo;` where the parameter type is declared.
template <class Param>
    requires requires(const Param& p) { std::string(p.name); }
void PrintTo(const Param& param, std::ostream* out) {
    *out << param.name;
}

// While it lives, turns a modal wait that never ends into a failure: once the
// watchdog runs out it fails the test, hides every window and ends the running
// event loops, which returns from any exec() or showModal(). Not a timing check.
class HangGuard {
public:
    HangGuard();

private:
    QTimer watchdog_;
};

// Calls act once with the active modal widget, as soon as there is one.
void whenModal(std::function<void(QWidget*)> act);

}  // namespace murmex::test
