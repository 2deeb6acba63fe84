// The program's entry: engine configuration and the five callbacks the engine calls.
#pragma once

#include "base/engine.h"
#include "base/event.h"
#include "base/str.h"
#include "shell/app_services.h"

namespace veltrana {


void setupEngineConfig();
// The log options of the command line: "-loglevel " followed by one digit, and "-ownlogfile".
// Only the first occurrence of each counts; they may stand anywhere, in any order.
void applyLogOptions(const PG50::str& commandLine);
// Registers every window type the game has, in the registry's order.
void registerWindowTypes();

bool pfInit(const PG50::str& commandLine);
void pfDraw();
void pfUpdate(float seconds);
void pfShutdown();

// The five callbacks together, for the tools and tests that run the engine loop themselves.
PG50::TEngineCallbacks gameCallbacks();

}  // namespace veltrana

namespace Main {
bool pfEvent(const PG50::TEvent& event);
}
