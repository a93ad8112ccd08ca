// The scope of a vocabulary entry as the SDK's type, for the family sources.
// The vocabulary keeps plain numbers so that readers need no SDK header; the
// checks below hold them to the library's own scopes.
#pragma once

#include "EventScopes.h"
#include "LoggedCall.h"

static_assert(vocabulary::kInterfaceScope == static_cast<int>(EventScopes::kInterface),
              "interface scope differs from the library's");
static_assert(vocabulary::kProductScope == static_cast<int>(EventScopes::kProduct),
              "product scope differs from the library's");

inline EventScopes::Core::Scope ScopeOf(const vocabulary::LoggedCall& call) {
    return static_cast<EventScopes::Core::Scope>(call.scope);
}
