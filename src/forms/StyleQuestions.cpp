/*
 * Supplies colour and font questions backed by Qt's dialogs when the caller gives none, and builds
 * a font button's caption.
 */
#include "forms/StyleQuestions.h"

#include <QColorDialog>
#include <QFontDialog>
#include <QFontInfo>

namespace velmora {

StyleQuestions::Colour StyleQuestions::colourOrDialog(Colour colour)
{
    if (colour)
        return colour;
    return [](QWidget *parent, const QColor &current) -> std::optional<QColor> {
        const QColor chosen = QColorDialog::getColor(current, parent);
        // The dialog returns an invalid colour on cancel, so it becomes nullopt.
        return chosen.isValid() ? std::optional<QColor>(chosen) : std::nullopt;
    };
}

StyleQuestions::Font StyleQuestions::fontOrDialog(Font font)
{
    if (font)
        return font;
    return [](QWidget *parent, const QFont &current) -> std::optional<QFont> {
        bool ok = false;
        const QFont chosen = QFontDialog::getFont(&ok, current, parent);
        return ok ? std::optional<QFont>(chosen) : std::nullopt;
    };
}

QString StyleQuestions::fontCaption(const QFont &font)
{
    const QFontInfo used(font);
    // QFontInfo can report no point size, for example for a pixel-sized font; the requested size
    // is shown then.
    const int size = used.pointSize() > 0 ? used.pointSize() : font.pointSize();
    return QStringLiteral("字体 %1(%2)").arg(used.family()).arg(size);
}

} // namespace velmora
