#pragma once
#include <string>

#include "timelinechart/TimelineChart.h"

// The picture as SVG, with or without the tooltips only a browser shows.
// `limited`, when given, is set to what to say of a picture drawn smaller
// than the show asks for (empty when it is not).
std::string chartSvg(const TimelineModel& model, const ChartOptions& options, bool tooltips,
                     std::string* limited = nullptr);
