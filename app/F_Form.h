#pragma once
// The finish dialog: confirms that a run has ended and its result file is complete. Its texts
// never change; it is created once, hidden, and shown modally after each completed run.

#include <QDialog>
#include <QLabel>
#include <QPushButton>

class BevelPanel;

class TFinishForm : public QDialog {
    Q_OBJECT
public:
    explicit TFinishForm(QWidget* parent = nullptr);

    BevelPanel* Panel1 = nullptr;
    BevelPanel* Panel2 = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    QLabel* Label3 = nullptr;
    QPushButton* BitBtn1 = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void BitBtn1Click();
};
