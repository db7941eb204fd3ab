#include "gui/app/application.h"
#include "gui/app/main_form.h"

int main(int argc, char* argv[]) {
    kestrom::TApplication app(argc, argv);
    kestrom::TForm1 form;
    form.show();
    return kestrom::TApplication::exec();
}
