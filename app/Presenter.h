#pragma once
// How the window tells the user about a run: a plain message, an error, or the finish
// dialog. The program shows modal boxes; the tests put a recorder in their place.

#include <QString>

class TFinishForm;

class Presenter {
public:
    virtual ~Presenter();
    // A plain modal box: the text, one OK button, no icon.
    virtual void showMessage(const QString& text) = 0;
    // A modal error box with the error icon, for faults that end a run early.
    virtual void showError(const QString& text) = 0;
    // The finish dialog, modally; returns when the user has closed it.
    virtual void showFinished() = 0;
};

// The presenter of the real program: message boxes captioned with the application title and
// centred on the screen, and the one finish dialog created at start-up.
class DialogPresenter : public Presenter {
public:
    explicit DialogPresenter(QString caption);
    void setFinishForm(TFinishForm* form) { finishForm_ = form; }

    void showMessage(const QString& text) override;
    void showError(const QString& text) override;
    void showFinished() override;

private:
    void showBox(const QString& text, bool error);

    QString caption_;
    TFinishForm* finishForm_ = nullptr;
};
