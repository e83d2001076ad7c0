#pragma once
// Answers the next file dialog a window opens with a given file, as a user typing its path
// would. The path goes into the dialog's name field itself: selectFile() leaves that field
// alone while it has the focus, which the dialog gets as soon as it is active, so whether it
// worked depended on how fast the machine was. The answer is retried until the dialog closes,
// and a dialog still open after a few seconds is rejected, so the test that waited for it
// fails instead of hanging.

#include <QApplication>
#include <QDeadlineTimer>
#include <QDialog>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QObject>
#include <QString>
#include <QTimer>

#include <memory>

// Types `path` into the dialog's name field and accepts it, as a user would.
inline void TypeAndAccept(QFileDialog* dialog, const QString& path) {
    if (auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
        name->setText(path);
    else
        dialog->selectFile(path);
    static_cast<QDialog*>(dialog)->accept();
}

class FileDialogAnswer {
public:
    FileDialogAnswer(QObject* context, QString path) : poll_(new QTimer(context)) {
        auto state = state_;
        QObject::connect(poll_, &QTimer::timeout, context, [state, path] {
            QWidget* modal = QApplication::activeModalWidget();
            if (auto* box = qobject_cast<QMessageBox*>(modal)) {
                state->complaint = box->text();
                box->reject();
                return;
            }
            auto* dialog = qobject_cast<QFileDialog*>(modal);
            if (!dialog)
                return;
            state->asked = true;
            if (state->deadline.hasExpired()) {
                dialog->reject();
                return;
            }
            TypeAndAccept(dialog, path);
        });
        poll_->start(10);
    }
    ~FileDialogAnswer() { delete poll_; }
    FileDialogAnswer(const FileDialogAnswer&) = delete;
    FileDialogAnswer& operator=(const FileDialogAnswer&) = delete;

    // Whether a file dialog was shown at all.
    bool asked() const { return state_->asked; }
    // What a message box the dialog raised said (a file it could not find), or empty.
    QString complaint() const { return state_->complaint; }

private:
    struct State {
        bool asked = false;
        QString complaint;
        QDeadlineTimer deadline{10000};
    };
    std::shared_ptr<State> state_ = std::make_shared<State>();
    QTimer* poll_;
};
