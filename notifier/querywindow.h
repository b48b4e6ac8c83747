#pragma once

#include <QObject>
#include <QTimer>
#include <cstdint>
#include <optional>

namespace gleanwise {

// The hidden query window of a scheduled start: every 30 s it asks the picks
// service until a new pick or message is stored, then it closes and the program
// ends. A service that gives no usable answer is said once on standard error,
// and asked for an hour at most. The user never sees the window, so it is no
// window at all here and needs no display.
class Form1 : public QObject {
    Q_OBJECT
  public:
    static constexpr int kTickIntervalMs = 30000;
    static constexpr std::uint64_t kGiveUpAfterMs = 60 * 60 * 1000;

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
    // A tick that stored nothing: says so the first time, ends after an hour.
    void noAnswerStored(bool connected);

    QTimer Timer1;
    std::int16_t iRejected = 0;
    bool closed_ = false;
    bool failureSaid_ = false;
    std::optional<std::uint64_t> firstTick_;  // the hour counts from the first attempt
};

}  // namespace gleanwise
