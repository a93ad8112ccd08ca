// The event type and scopes this library sends, as the SDK's types. The
// numbers are the vocabulary's (LoggedCall.h), which readers of the log share
// without the SDK's headers: each is written once.
#pragma once

#include "LoggedCall.h"
#include "VktSDKWrapper.h"

namespace EventScopes {
using Core = Kestrova::VKTDesktopSDK::Facet::Core;

constexpr Core::Type kWaypointType = static_cast<Core::Type>(vocabulary::kWaypointType);
// Interface events and most download events.
constexpr Core::Scope kInterface = static_cast<Core::Scope>(vocabulary::kInterfaceScope);
// Install events, the download fall-back and custom product events.
constexpr Core::Scope kProduct = static_cast<Core::Scope>(vocabulary::kProductScope);
// The commits of Destroy and the set-up phase events.
constexpr Core::Scope kCommit = static_cast<Core::Scope>(vocabulary::kCommitScope);

// The scope of a vocabulary entry.
constexpr Core::Scope ScopeOf(int scope) { return static_cast<Core::Scope>(scope); }
}  // namespace EventScopes
