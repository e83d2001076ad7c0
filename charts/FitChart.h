#pragma once
// The charts of a fit, built from ViscosityCurves alone so that the window shows them in views and
// the command-line tool draws them off screen, in the one look of every chart (ChartElements):
// viscosity against rate on log-log axes with the measured points and the fitted curve of each
// temperature in one colour and the master curve at the reference temperature dashed; the residuals
// in percent below.
//
// Curves without measured points chart a material alone: each curve then names its temperature
// in the legend.
//
// Series are named by their object names, "measured <T>", "fitted <T>", "residuals <T>" (T in
// degC as SignificantText writes it) and "master", so that tests and overlays can find them.

#include "core/material/ViscosityCurves.h"

#include <QByteArray>
#include <QSize>
#include <QString>

#include <optional>
#include <string>

class QChart;

namespace quorvane {
struct ChartLook;
}

namespace quorvane {

// The viscosity chart in the colours of `look`; the caller owns it (a QChartView takes it
// over).
QChart* NewFitChart(const ViscosityCurves& curves, const QString& title, const ChartLook& look);

// The chart of residuals, 100 (measured / fitted - 1) against rate, in the colours of `look`;
// owned by the caller.
QChart* NewResidualChart(const ViscosityCurves& curves, const ChartLook& look);

enum class PlotFormat { Svg, Png };

// The format a file name asks for by its extension (".svg", ".png", in any case).
std::optional<PlotFormat> PlotFormatOf(const std::string& path);

// The size of a drawn plot, in pixels: the viscosity chart over two thirds of it.
inline constexpr QSize kPlotSize{900, 960};

// The most characters of a plot's title laid out: more never fit its width.
inline constexpr int kLongestPlotTitle = 400;

// Both charts, the residuals below, drawn in the light look into the bytes of an SVG or PNG
// file; a title wider than the plot is cut short with an ellipsis. Needs a QApplication; the
// offscreen platform will do.
QByteArray RenderFitPlot(const ViscosityCurves& curves, const QString& title, PlotFormat format,
                         QSize size = kPlotSize);

} // namespace quorvane
