/*
 * Provides a gtest predicate that checks a font button's caption against the installed font
 * families and an expected size, and says which of the three checks failed.
 */
#pragma once

#include <QFontDatabase>
#include <QRegularExpression>
#include <QString>

#include <gtest/gtest.h>

namespace velmora::test {

// A font button's caption "字体 <face>(<size>)" names a face that is installed, in this size.
inline ::testing::AssertionResult namesAnInstalledFace(const QString &caption, int size)
{
    // Built once per process. The greedy face group takes everything up to the last bracketed
    // number, so "字体 Noto Sans (CJK)(12)" gives the face "Noto Sans (CJK)" and the size 12.
    static const QRegularExpression form(QStringLiteral("^字体 (.+)\\((\\d+)\\)$"));
    const QRegularExpressionMatch match = form.match(caption);
    if (!match.hasMatch())
        return ::testing::AssertionFailure() << "not a font caption: " << caption.toStdString();
    if (!QFontDatabase::families().contains(match.captured(1)))
        return ::testing::AssertionFailure() << "face not installed: " << caption.toStdString();
    if (match.captured(2).toInt() != size)
        return ::testing::AssertionFailure()
               << "size is not " << size << ": " << caption.toStdString();
    return ::testing::AssertionSuccess();
}

} // namespace velmora::test
