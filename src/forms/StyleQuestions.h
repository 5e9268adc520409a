#pragma once

#include <QColor>
#include <QFont>

#include <functional>
#include <optional>

class QWidget;

namespace velmora {

// The style editors' questions for a colour and a font: nullopt keeps the current one. Qt's
// colour and font dialogs by default; tests answer them directly.
struct StyleQuestions
{
    using Colour = std::function<std::optional<QColor>(QWidget *parent, const QColor &current)>;
    using Font = std::function<std::optional<QFont>(QWidget *parent, const QFont &current)>;

    // The given questions, Qt's dialogs where one is empty.
    static Colour colourOrDialog(Colour colour);
    static Font fontOrDialog(Font font);

    // A font button's caption, "字体 <face>(<size>)": the face the font really resolves to,
    // which is not the stored name when that face is not installed.
    static QString fontCaption(const QFont &font);
};

} // namespace velmora
