#pragma once
// The Geometry... command: the channel the runs use, a slit, a tapered slit, a tube or an
// annulus, chosen with a picture of each, and the sizes and the tube's wall that the form has
// no fields for. While another geometry than the slit is in force the form's slit fields (and
// for a tube its two wall temperatures) say what they hold and its picture shows the geometry.

#include "core/CalculationInputs.h"

#include <QImage>
#include <QSize>
#include <QString>

class QWidget;

namespace quorvane {

// Shows the dialog over `parent` with the geometry's field texts (the entries of `texts` from
// Field::Geometry on). True, with those entries changed, when the user accepts.
bool EditGeometry(QWidget* parent, FieldTexts& texts);

// The geometry the texts name (a slit when they name none).
GapShape ShapeOfTexts(const FieldTexts& texts);

// A cross-section of the geometry's channel with its sizes named, `size` large.
QImage DrawGeometryPicture(GapShape shape, QSize size);

// The form's label of a field the geometry may leave unread (the slit's three sizes, the two
// wall temperatures) while `shape` is in force: its own caption where the geometry reads it.
QString FormFieldCaption(Field field, GapShape shape);

} // namespace quorvane
