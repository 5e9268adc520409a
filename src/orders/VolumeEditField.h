#pragma once

#include <QString>

namespace velmora {

// The outcome of one 提交 in a default volume window: the message for an information box
// (empty when the row was taken) and the field that gets the focus.
struct VolumeEditResult
{
    enum Field { GroupField, CodeField, VolumeField };

    QString message;
    Field focus = CodeField;

    bool accepted() const { return message.isEmpty(); }
};

} // namespace velmora
