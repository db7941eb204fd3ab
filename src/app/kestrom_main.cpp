#include <QApplication>
#include <QMainWindow>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QApplication::setApplicationName("Kestrom");
    QMainWindow window;
    window.setWindowTitle("Kestrom");
    window.resize(952, 680);
    window.show();
    return QApplication::exec();
}
