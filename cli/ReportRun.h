#pragma once

#include <QString>

#include "CHeadlessScene.h"
#include "RenderOptions.h"

// --report on the picture the scene shows: its rows as options.format prints them.
struct ReportOutcome {
    QString text;
    // One line when the picture could not be read back or the round trip failed.
    QString failure;
};

ReportOutcome RunReport(CHeadlessScene& scene, const RenderOptions& options);
