/*
 * Builds the category and weekday check boxes from placement tables and loads their states from
 * the settings. OK writes every box back as "1" or "0" and closes the window. categoryBoxes_ runs
 * in parallel with CategoryCodes(), and dayBoxes_ with WeekdayNames(). load() and okClicked()
 * therefore address the same setting by the same index i.
 */
#include "settingswindow.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QPushButton>

#include "global.h"

namespace gleanwise {
namespace {

// One check box's caption, top and width in twips. Every box has a left of 360 and a height of
// 255.
struct BoxPlace {
    const char* caption;
    int top;
    int width;
};

// In the order of CategoryCodes().
const BoxPlace kCategoryBoxes[] = {{"Adventure/RPG", 360, 2295},
                                   {"Arcade/Action", 600, 2295},
                                   {"Arkanoids", 840, 2295},
                                   {"Card, Casino", 1080, 2295},
                                   {"Chess/Board", 1320, 2295},
                                   {"Logic/Puzzle", 1560, 2295},
                                   {"Shooters", 1800, 2295},
                                   {"Strategy", 2040, 2295},
                                   {"Tetrises", 2280, 2295},
                                   {"Other games", 2520, 2295},
                                   {"Useful system and other utilities", 2880, 3015},
                                   {"Information messages", 3120, 3015}};

// Monday first, as WeekdayNames().
const BoxPlace kDayBoxes[] = {{"Monday", 360, 1215},    {"Tuesday", 600, 1335},
                              {"Wednesday", 840, 1455}, {"Thursday", 1080, 1335},
                              {"Friday", 1320, 1575},   {"Saturday", 1560, 1335},
                              {"Sunday", 1800, 1695}};

// Converts a box's state to the "1"/"0" text that load() compares against.
QString flag(const QCheckBox* box) {
    return box->isChecked() ? QStringLiteral("1") : QStringLiteral("0");
}

}  // namespace

frmSettings::frmSettings(QWidget* parent)
    : NotifierWindow("frmSettings", QStringLiteral("Gleanwise Settings"), 7710, 5715, parent) {
    Frame1 = place<QGroupBox>(this, "Frame1", TwipsRect(240, 1440, 3495, 3615),
                              QStringLiteral("Show this games and others:"));
    // Index i pairs the i-th category code with the i-th row of kCategoryBoxes, so that table must
    // hold at least as many rows as there are codes.
    for (int i = 0; i < CategoryCodes().size(); ++i) {
        const BoxPlace& box = kCategoryBoxes[i];
        // Each box's object name is "ch" followed by its category code.
        const QByteArray name = "ch" + CategoryCodes()[i].toLatin1();
        categoryBoxes_ << place<QCheckBox>(Frame1, name.constData(),
                                           TwipsRect(360, box.top, box.width, 255),
                                           QLatin1String(box.caption));
    }
    Frame4 = place<QGroupBox>(this, "Frame4", TwipsRect(3960, 1440, 3495, 2295),
                              QStringLiteral("Show picks (if found) at:"));
    // Index i pairs the i-th weekday name with the i-th row of kDayBoxes, so that table must hold
    // at least as many rows as there are names.
    for (int i = 0; i < WeekdayNames().size(); ++i) {
        const BoxPlace& box = kDayBoxes[i];
        const QByteArray name = "ch" + WeekdayNames()[i].toLatin1();
        dayBoxes_ << place<QCheckBox>(Frame4, name.constData(),
                                      TwipsRect(360, box.top, box.width, 255),
                                      QLatin1String(box.caption));
    }
    Frame2 = place<QGroupBox>(this, "Frame2", TwipsRect(3960, 3840, 3495, 1215),
                              QStringLiteral("Miscellaneous: "));
    chForgetAfterThree =
        place<QCheckBox>(Frame2, "chForgetAfterThree", TwipsRect(360, 360, 2895, 375),
                         QStringLiteral("Allow \"Tell me later\" only 2 times"));
    btnOK = placeButton(this, "btnOK", TwipsRect(4440, 5160, 1455, 375), QStringLiteral("OK"));
    btnCancel =
        placeButton(this, "btnCancel", TwipsRect(6000, 5160, 1455, 375), QStringLiteral("Cancel"));
    // Enter clicks OK.
    btnOK->setDefault(true);
    // Escape clicks Cancel, which closes the window without writing anything.
    setCancelButton(btnCancel);

    connect(btnOK, &QPushButton::clicked, this, &frmSettings::okClicked);
    connect(btnCancel, &QPushButton::clicked, this, &QWidget::close);
    // Runs after every box exists, because load() indexes both lists.
    load();
    categoryBoxes_.first()->setFocus();
}

// Only the exact value "1" checks a box. A missing key or any other text leaves it unchecked.
void frmSettings::load() {
    const SettingsStore settings = Settings();
    for (int i = 0; i < categoryBoxes_.size(); ++i)
        categoryBoxes_[i]->setChecked(
            settings.value(QStringLiteral("Categories"), CategoryCodes()[i]) == u"1");
    chForgetAfterThree->setChecked(
        settings.value(QStringLiteral("Misc"), QStringLiteral("ForgetAfterThree")) == u"1");
    for (int i = 0; i < dayBoxes_.size(); ++i)
        dayBoxes_[i]->setChecked(IsShowDaySetting(Qt::Monday + i));
}

// Each setValue opens, writes and syncs the file separately. Show days go to the "Misc" section
// under "ShowAt" followed by the weekday name.
void frmSettings::okClicked() {
    SettingsStore settings = Settings();
    for (int i = 0; i < categoryBoxes_.size(); ++i)
        settings.setValue(QStringLiteral("Categories"), CategoryCodes()[i],
                          flag(categoryBoxes_[i]));
    settings.setValue(QStringLiteral("Misc"), QStringLiteral("ForgetAfterThree"),
                      flag(chForgetAfterThree));
    for (int i = 0; i < dayBoxes_.size(); ++i)
        settings.setValue(QStringLiteral("Misc"), QStringLiteral("ShowAt") + WeekdayNames()[i],
                          flag(dayBoxes_[i]));
    close();
}

}  // namespace gleanwise
