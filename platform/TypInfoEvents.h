// Registering an event type of a published property under the name its property is
// declared with, so that form descriptions bind it by name (see TypInfo.h).
#pragma once

#include "platform/TypInfo.h"

#include <QtCore/qmetatype.h>

namespace TypInfo {

template <typename Fn>
void RegisterPublishedEventType()
{
    RegisterEventType<Fn>(QMetaType::fromType<Fn>().name());
}

} // namespace TypInfo
