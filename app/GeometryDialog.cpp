#include "app/GeometryDialog.h"

#include "core/InputFields.h"

#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QVBoxLayout>

#include <array>

namespace quorvane {

namespace {

constexpr std::array<GapShape, 4> kShapes = {GapShape::Slit, GapShape::TaperedSlit, GapShape::Tube,
                                             GapShape::Annulus};

// The fields the dialog edits: the geometry's own, which the form has no edits for.
constexpr std::array<Field, 6> kDialogFields = {
    Field::SlitOpeningOutlet, Field::Radius, Field::InnerRadius,
    Field::OuterRadius,       Field::Length, Field::WallTemperature};

QString Latin(std::string_view text) {
    return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}

std::size_t At(Field field) {
    return static_cast<std::size_t>(field);
}

const QColor kWall{204, 164, 2};
const QColor kMelt{161, 222, 245};

} // namespace

GapShape ShapeOfTexts(const FieldTexts& texts) {
    return GapShapeFromOption(texts[At(Field::Geometry)]).value_or(GapShape::Slit);
}

QImage DrawGeometryPicture(GapShape shape, QSize size) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(QColor(243, 245, 175));
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const int w = size.width();
    const int h = size.height();
    const QPointF centre(w / 2.0, h / 2.0 - 8);
    const double r = std::min(w, h) * 0.36;
    p.setPen(QPen(Qt::black, 1));
    QString caption;
    switch (shape) {
    case GapShape::Slit:
    case GapShape::TaperedSlit: {
        // Side view down the flow: the two walls, the opening H1 at the inlet (top) and H2 at
        // the outlet.
        const double top = 14;
        const double bottom = h - 34;
        const double inlet = w * 0.16;
        const double outlet = shape == GapShape::Slit ? inlet : w * 0.07;
        const double mid = w / 2.0;
        p.setBrush(kMelt);
        p.drawPolygon(QPolygonF({QPointF(mid - inlet, top), QPointF(mid + inlet, top),
                                 QPointF(mid + outlet, bottom), QPointF(mid - outlet, bottom)}));
        p.setPen(QPen(kWall, 6));
        p.drawLine(QPointF(mid - inlet - 3, top), QPointF(mid - outlet - 3, bottom));
        p.drawLine(QPointF(mid + inlet + 3, top), QPointF(mid + outlet + 3, bottom));
        p.setPen(Qt::black);
        p.drawText(QPointF(mid - 10, top + 14), shape == GapShape::Slit ? "H" : "H1");
        if (shape == GapShape::TaperedSlit)
            p.drawText(QPointF(mid - 10, bottom - 4), "H2");
        p.drawText(QPointF(mid + inlet + 12, (top + bottom) / 2), "L");
        p.drawText(QPointF(8, top + 14), "wall 1");
        p.drawText(QPointF(w - 48, top + 14), "wall 2");
        caption = shape == GapShape::Slit ? "slit" : "tapered slit";
        break;
    }
    case GapShape::Tube:
        p.setBrush(kWall);
        p.drawEllipse(centre, r + 6, r + 6);
        p.setBrush(kMelt);
        p.drawEllipse(centre, r, r);
        p.drawLine(centre, centre + QPointF(r, 0));
        p.drawText(centre + QPointF(r / 2 - 4, -4), "R");
        caption = "tube: the wall (wall 2) round the axis";
        break;
    case GapShape::Annulus: {
        const double inner = r * 0.5;
        p.setBrush(kWall);
        p.drawEllipse(centre, r + 6, r + 6);
        p.setBrush(kMelt);
        p.drawEllipse(centre, r, r);
        p.setBrush(kWall);
        p.drawEllipse(centre, inner, inner);
        p.drawLine(centre, centre + QPointF(0, -r));
        p.drawText(centre + QPointF(4, -r / 1.4), "Ro");
        p.drawLine(centre, centre + QPointF(inner, 0));
        p.drawText(centre + QPointF(inner / 3, -4), "Ri");
        caption = "annulus: wall 1 inside, wall 2 outside";
        break;
    }
    }
    p.setPen(Qt::black);
    p.drawText(QRectF(0, h - 18, w, 16), Qt::AlignCenter, caption);
    return image;
}

QString FormFieldCaption(Field field, GapShape shape) {
    const QString own = Latin(InputFieldOf(field).caption);
    if (FieldUsedBy(field, shape))
        return field == Field::SlitOpening && shape == GapShape::TaperedSlit
                   ? QStringLiteral("Slit Opening, inlet (cm)")
                   : own;
    // The sizes of a tube or an annulus, and a tube's one wall temperature, are in the Geometry
    // dialog; these fields are not read.
    switch (field) {
    case Field::SlitWidth:
        return QStringLiteral("(Slit Width: not used)");
    case Field::SlitOpening:
        return QStringLiteral("(Slit Opening: not used)");
    case Field::SlitHeight:
        return QStringLiteral("(Slit Height: not used)");
    case Field::WallTemperature1:
        return QStringLiteral("(Wall Temperature - 1: not used)");
    case Field::WallTemperature2:
        return QStringLiteral("(Wall Temperature - 2: not used)");
    default:
        return own;
    }
}

bool EditGeometry(QWidget* parent, FieldTexts& texts) {
    QDialog dialog(parent);
    dialog.setObjectName(QStringLiteral("geometryDialog"));
    dialog.setWindowTitle(QObject::tr("Geometry"));
    auto* layout = new QVBoxLayout(&dialog);
    auto* picture = new QLabel(&dialog);
    picture->setObjectName(QStringLiteral("geometryPicture"));
    layout->addWidget(picture);

    auto* form = new QFormLayout;
    auto* shapes = new QComboBox(&dialog);
    shapes->setObjectName(QStringLiteral("geometry"));
    for (const GapShape shape : kShapes)
        shapes->addItem(QString::fromLatin1(GapShapeName(shape)),
                        QString::fromLatin1(GapShapeOption(shape)));
    form->addRow(QObject::tr("&Geometry"), shapes);
    std::array<QLineEdit*, kDialogFields.size()> edits{};
    for (std::size_t i = 0; i < kDialogFields.size(); ++i) {
        const InputField& field = InputFieldOf(kDialogFields[i]);
        edits[i] = new QLineEdit(QString::fromStdString(texts[At(field.field)]), &dialog);
        edits[i]->setObjectName(Latin(field.option));
        edits[i]->setToolTip(Latin(field.meaning));
        form->addRow(Latin(field.caption), edits[i]);
    }
    layout->addLayout(form);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    layout->addWidget(buttons);

    const auto show = [&] {
        const GapShape shape = kShapes[static_cast<std::size_t>(shapes->currentIndex())];
        picture->setPixmap(QPixmap::fromImage(DrawGeometryPicture(shape, QSize(300, 200))));
        for (std::size_t i = 0; i < kDialogFields.size(); ++i)
            edits[i]->setEnabled(FieldUsedBy(kDialogFields[i], shape));
    };
    const GapShape current = ShapeOfTexts(texts);
    for (std::size_t i = 0; i < kShapes.size(); ++i)
        if (kShapes[i] == current)
            shapes->setCurrentIndex(static_cast<int>(i));
    QObject::connect(shapes, &QComboBox::currentIndexChanged, &dialog, show);
    show();

    if (dialog.exec() != QDialog::Accepted)
        return false;
    texts[At(Field::Geometry)] = shapes->currentData().toString().toStdString();
    for (std::size_t i = 0; i < kDialogFields.size(); ++i)
        texts[At(kDialogFields[i])] = edits[i]->text().toStdString();
    return true;
}

} // namespace quorvane
