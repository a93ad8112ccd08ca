// The event type and scopes this library sends.
#pragma once

#include "VktSDKWrapper.h"

namespace EventScopes {
using Core = Kestrova::VKTDesktopSDK::Facet::Core;

constexpr Core::Type kWaypointType = static_cast<Core::Type>(9);
// Interface events and most download events.
constexpr Core::Scope kInterface = static_cast<Core::Scope>(35);
// Install events, the download fall-back and custom product events.
constexpr Core::Scope kProduct = static_cast<Core::Scope>(36);
// The commits of Destroy and the set-up phase events.
constexpr Core::Scope kCommit = static_cast<Core::Scope>(37);
}  // namespace EventScopes
