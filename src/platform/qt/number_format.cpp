#include "platform/qt/number_format.h"

#include <QLocale>
#include <QString>

namespace murmex {

NumberFormat qtNumberFormat(const QLocale& locale) {
    NumberFormat format;
    format.decimalSeparator = locale.decimalPoint().toStdString();
    format.plusSign = locale.positiveSign().toStdString();
    format.minusSign = locale.negativeSign().toStdString();
    // Qt gives "E" for most locales; the exponent is matched regardless of
    // case, and lower case is what the program writes itself.
    format.exponent = locale.exponential().toLower().toStdString();
    return format;
}

NumberFormat systemNumberFormat() {
    return qtNumberFormat(QLocale::system());
}

}  // namespace murmex
