/*
 * Builds a dialog of fixed size whose parts sit at fixed pixel positions, most of them inside a
 * framed panel. The widgets are created with a parent, which deletes them, so the member pointers
 * own nothing. OK ends the dialog through accept.
 */
#include "about_box.h"

#include <QPixmap>

#include "command_line.h"
#include "form_font.h"
#include "program_icon.h"

// Null until TEmulatorWindows points it at its own dialog, and null again once that object is
// gone.
TAboutBox* AboutBox = nullptr;

namespace {

// A label at its place that grows to fit its one line of text, as a label
// sized to its caption does.
QLabel* PlaceLabel(QWidget* parent, const QString& text, int x, int y) {
  auto* label = new QLabel(text, parent);
  label->move(x, y);
  label->adjustSize();
  return label;
}

}  // namespace

TAboutBox::TAboutBox(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint) {
  setWindowTitle(QStringLiteral("About"));
  // Set before the labels are made: they inherit this font, and PlaceLabel measures their text
  // only once, so a later change could leave them the wrong size.
  setFont(FormFont());
  setFixedSize(298, 213);

  // A raised line inside a lowered one.
  Panel1 = new QFrame(this);
  Panel1->setGeometry(8, 8, 281, 161);
  Panel1->setFrameStyle(QFrame::Box | QFrame::Sunken);
  Panel1->setLineWidth(1);
  Panel1->setMidLineWidth(0);

  ProgramIcon = new QLabel(Panel1);
  ProgramIcon->setGeometry(8, 8, 65, 57);
  // The leading :: reaches the function, which the member of the same name hides here.
  ProgramIcon->setPixmap(QPixmap::fromImage(::ProgramIcon()));
  ProgramIcon->setScaledContents(true);

  ProductName = PlaceLabel(Panel1, QStringLiteral("ZX Spectrum emulator"), 88, 16);
  Version = PlaceLabel(Panel1, QStringLiteral("Version ") + QLatin1String(EmulatorVersion), 88, 40);
  Copyright = PlaceLabel(Panel1, QStringLiteral("Copyright \u00A9 ZX Spectrum emulator authors"), 8, 80);

  Comments = new QLabel(QStringLiteral("A ZX Spectrum 48K on an emulated Z80, with a Kempston "
                                       "joystick on the arrow keys and 48K snapshots."),
                        Panel1);
  Comments->setGeometry(8, 104, 243, 39);
  Comments->setWordWrap(true);
  Comments->setAlignment(Qt::AlignLeft | Qt::AlignTop);

  OKButton = new QPushButton(QStringLiteral("OK"), this);
  OKButton->setGeometry(111, 180, 75, 25);
  OKButton->setDefault(true);
  connect(OKButton, &QPushButton::clicked, this, &QDialog::accept);
}
