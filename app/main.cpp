#include <QApplication>
#include <QMainWindow>

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    QMainWindow mainWindow;
    mainWindow.setWindowTitle("QVX");
    mainWindow.resize(800, 600);
    mainWindow.show();
    return application.exec();
}
