#include "app/Presenter.h"

#include "app/F_Form.h"
#include "app/FormLook.h"
#include "widgets/CaptionedBox.h"

#include <QMessageBox>

namespace {

// A message box placed at the centre of the screen once it knows its own size, and wide
// enough for its caption.
class CentredMessageBox : public QMessageBox {
public:
    using QMessageBox::QMessageBox;

protected:
    void showEvent(QShowEvent* event) override {
        QMessageBox::showEvent(event);
        CentreOnScreen(this);
    }
};

} // namespace

Presenter::~Presenter() = default;

DialogPresenter::DialogPresenter(QString caption) : caption_(std::move(caption)) {}

void DialogPresenter::showMessage(const QString& text) {
    showBox(text, false);
}

void DialogPresenter::showError(const QString& text) {
    showBox(text, true);
}

void DialogPresenter::showFinished() {
    if (finishForm_ != nullptr)
        finishForm_->exec();
}

void DialogPresenter::showBox(const QString& text, bool error) {
    // No parent: the box is application-modal and placed at the centre of the screen rather
    // than over the window that asked for it.
    CentredMessageBox box(error ? QMessageBox::Critical : QMessageBox::NoIcon, caption_, text,
                          QMessageBox::Ok);
    box.setWindowIcon(ApplicationIcon());
    box.setDefaultButton(QMessageBox::Ok);
    box.setEscapeButton(QMessageBox::Ok);
    quorvane::FitCaption(box);
    box.exec();
}
