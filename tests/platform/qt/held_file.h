// Windows: a file held open by someone else, who shares it with nobody.
#pragma once

#include <QString>

namespace murmex::testing {

class HeldFile {
public:
    explicit HeldFile(const QString& path);
    ~HeldFile();
    HeldFile(const HeldFile&) = delete;
    HeldFile& operator=(const HeldFile&) = delete;

    bool isHeld() const;

private:
    void* handle_;
};

}  // namespace murmex::testing
