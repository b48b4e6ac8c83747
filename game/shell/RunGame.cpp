#include "Form1.h"

namespace tunnex {

void Form1::RunGame() {}

}  // namespace tunnex
