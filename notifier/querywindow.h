#pragma once

#include <QObject>
#include <QTimer>
#include <cstdint>

namespace gleanwise {

// The hidden query window of a scheduled start: every 30 s it asks the picks
// service until a new pick or message is stored, then it closes and the program
// ends. The user never sees it, so it is no window at all here and needs no display.
class Form1 : public QObject {
    Q_OBJECT
  public:
    static constexpr int kTickIntervalMs = 30000;

    Form1();

    // Starts the timer; the first query then comes after 30 s, or at once.
    void start(bool firstTickAtOnce = false);

    // One query attempt (the timer's tick).
    void Timer1Tick();

    bool isClosed() const { return closed_; }
    std::int16_t rejectedAnswers() const { return iRejected; }

  Q_SIGNALS:
    void closed();

  private:
    void close();

    QTimer Timer1;
    std::int16_t iRejected = 0;
    bool closed_ = false;
};

}  // namespace gleanwise
