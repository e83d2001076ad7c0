// The desktop program: the main window and the finish dialog, and the message loop until the
// main window is closed.

#include "app/F_Form.h"
#include "app/FormLook.h"
#include "app/Main_S.h"
#include "app/Presenter.h"

#include <QApplication>
#include <QStyleFactory>

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    // The windows are laid out to the pixel; one style everywhere keeps them that way.
    if (QStyle* style = QStyleFactory::create(QStringLiteral("Fusion")))
        QApplication::setStyle(style);
    InstallFontSubstitutions();
    QApplication::setWindowIcon(ApplicationIcon());

    DialogPresenter presenter(TitleFromExecutableName(QApplication::applicationFilePath()));
    TForm1 Form1(presenter);
    TFinishForm FinishForm;
    presenter.setFinishForm(&FinishForm);

    Form1.show();
    return QApplication::exec();
}
