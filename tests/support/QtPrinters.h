/*
 * Adds gtest PrintTo overloads for QString and, where QColor's header exists, QColor, declared in
 * Qt's namespace so argument-dependent lookup finds them.
 */
#pragma once

// Readable Qt values in test failure messages.

#include <QString>
#if __has_include(<QColor>)
#include <QColor>
#endif

#include <ostream>

QT_BEGIN_NAMESPACE
inline void PrintTo(const QString &text, std::ostream *out)
{
    *out << '"' << text.toStdString() << '"';
}

#if __has_include(<QColor>)
inline void PrintTo(const QColor &colour, std::ostream *out)
{
    *out << colour.name().toStdString();
}
#endif
QT_END_NAMESPACE
