/*
 * Defines the single error string that the header declares extern.
 */
#include "LastError.h"

std::wstring g_csLastError = L"No Error";
