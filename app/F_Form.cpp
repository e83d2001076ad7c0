#include "app/F_Form.h"

#include "app/BevelPanel.h"
#include "app/FormLook.h"

#include "generated/Version.h"

#include <QKeyEvent>

namespace {

QLabel* MakeLabel(const QString& text, QWidget* parent, QRect geometry, int pixelSize,
                  const QColor& colour) {
    auto* label = new QLabel(text, parent);
    label->setFont(ArialFont(pixelSize));
    SetTextColour(label, colour);
    label->setGeometry(geometry);
    return label;
}

} // namespace

TFinishForm::TFinishForm(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("FinishForm"));
    setWindowTitle(QStringLiteral("FinishForm"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    ApplyFixedFormLook(this, QSize(331, 216));
    setModal(true);

    Panel1 = new BevelPanel(BevelPanel::Bevel::Lowered, BevelPanel::Bevel::Raised, 1, this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setGeometry(0, 0, 331, 216);
    QFont panelFont = GothicFont(19);
    panelFont.setBold(true);
    panelFont.setItalic(true);
    Panel1->setFont(panelFont);
    SetTextColour(Panel1, Qt::blue);

    Panel2 = new BevelPanel(BevelPanel::Bevel::None, BevelPanel::Bevel::Raised, 1, Panel1);
    Panel2->setObjectName(QStringLiteral("Panel2"));
    Panel2->setGeometry(16, 13, 297, 49);
    Panel2->setFont(ArialFont(16));
    SetTextColour(Panel2, Qt::blue);
    Panel2->setCaption(QStringLiteral("Calculation is successfully finished !"));

    Label3 = MakeLabel(
        QStringLiteral("Ver. %1.%2").arg(quorvane::kVersionMajor).arg(quorvane::kVersionMinor),
        Panel1, {121, 72, 55, 18}, 16, Qt::red);
    Label3->setObjectName(QStringLiteral("Label3"));
    Label2 =
        MakeLabel(QStringLiteral("\u00A9 Quorvane"), Panel1, {108, 102, 84, 17}, 15, Qt::black);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label1 = MakeLabel(QStringLiteral("2008.8.3 "), Panel1, {118, 132, 60, 17}, 15, Qt::black);
    Label1->setObjectName(QStringLiteral("Label1"));

    BitBtn1 = new QPushButton(CheckMarkGlyph(), QStringLiteral("OK"), Panel1);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn1->setGeometry(102, 160, 100, 41);
    BitBtn1->setFont(ArialFont(15));
    SetTextColour(BitBtn1, Qt::black);
    BitBtn1->setDefault(true);
    connect(BitBtn1, &QPushButton::clicked, this, [this] {
        setResult(QDialog::Accepted); // the OK kind of button sets its result first
        BitBtn1Click();
    });
}

void TFinishForm::BitBtn1Click() {
    // Asking a modal dialog to close ends it with the cancel result; nobody reads it.
    close();
}

void TFinishForm::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    CentreOnScreen(this);
    BitBtn1->setFocus();
}

void TFinishForm::keyPressEvent(QKeyEvent* event) {
    // There is no cancel button: Escape does nothing.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}
