#pragma once

#include <string>

// The text of the most recent shader-building failure, process-wide; "No Error" at start.
extern std::wstring g_csLastError;
