#pragma once
// Records what the window tells the user, in order, in place of the modal boxes and the
// finish dialog, so that every run ends without a modal loop.

#include "app/Presenter.h"

#include <QStringList>

#include <functional>

class RecordingPresenter : public Presenter {
public:
    void showMessage(const QString& text) override { events << QStringLiteral("message:") + text; }
    void showError(const QString& text) override { events << QStringLiteral("error:") + text; }
    void showFinished() override {
        events << QStringLiteral("finished");
        if (onFinished)
            onFinished();
    }

    QStringList events;
    std::function<void()> onFinished;
};
