// The scope of a vocabulary entry as the SDK's type, for the family sources.
#pragma once

#include "EventScopes.h"
#include "LoggedCall.h"

inline EventScopes::Core::Scope ScopeOf(const vocabulary::LoggedCall& call) {
    return EventScopes::ScopeOf(call.scope);
}
