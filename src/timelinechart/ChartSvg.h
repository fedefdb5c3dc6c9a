#pragma once
#include <string>

#include "timelinechart/TimelineChart.h"

// The picture as SVG, with or without the tooltips only a browser shows.
std::string chartSvg(const TimelineModel& model, const ChartOptions& options, bool tooltips);
