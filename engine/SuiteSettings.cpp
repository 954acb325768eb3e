/*
 * Holds one program-wide suite settings record and lets each thread bind its own record, which
 * SuiteSettings then returns on that thread.
 */
#include "engine/SuiteSettings.h"

namespace {
SuiteSettingsRecord gSuiteSettings;
thread_local SuiteSettingsRecord* tBound = nullptr;
}  // namespace

SuiteSettingsRecord& SuiteSettings() { return tBound != nullptr ? *tBound : gSuiteSettings; }
// Resets whichever record the calling thread sees, so a bound thread resets its own copy, not the
// program's.
void ResetSuiteSettings() { SuiteSettings() = SuiteSettingsRecord{}; }
void BindThreadSuiteSettings(SuiteSettingsRecord* own) { tBound = own; }
