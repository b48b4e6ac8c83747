#pragma once

#include <QList>

#include "windowlook.h"

class QCheckBox;
class QGroupBox;
class QPushButton;

namespace gleanwise {

// The categories, show days and "Tell me later" limit. OK writes all twenty
// settings; Cancel, Escape and the close box write nothing.
class frmSettings : public NotifierWindow {
    Q_OBJECT
  public:
    explicit frmSettings(QWidget* parent = nullptr);

  private:
    void load();
    void okClicked();

    QGroupBox* Frame1;
    QGroupBox* Frame4;
    QGroupBox* Frame2;
    QList<QCheckBox*> categoryBoxes_;  // in the order of CategoryCodes()
    QList<QCheckBox*> dayBoxes_;       // Monday first
    QCheckBox* chForgetAfterThree;
    QPushButton* btnOK;
    QPushButton* btnCancel;
};

}  // namespace gleanwise
