#include "held_file.h"

#include <windows.h>

#include <QDir>
#include <string>

namespace murmex::testing {

HeldFile::HeldFile(const QString& path) {
    const std::wstring native = QDir::toNativeSeparators(path).toStdWString();
    handle_ =
        CreateFileW(native.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
}

HeldFile::~HeldFile() {
    if (isHeld()) CloseHandle(handle_);
}

bool HeldFile::isHeld() const {
    return handle_ != INVALID_HANDLE_VALUE;
}

}  // namespace murmex::testing
