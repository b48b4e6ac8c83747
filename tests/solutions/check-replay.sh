#!/bin/sh
# check-replay.sh TUNNEX FILE DIGEST [ROUND]
# Plays FILE with --timedemo. Its digest must be DIGEST; with ROUND, the game
# must stand at ROUND afterwards (the round after the one solved, 0 after the
# last) with at least the five lives a game starts with: won, and no life lost.
tunnex=$1 file=$2 digest=$3 round=$4
line=$("$tunnex" --timedemo "$file" 2>&1) || { echo "$line"; echo "the playback failed"; exit 1; }
echo "$line"
case "$line" in
*"digest $digest "*) ;;
*) echo "the digest differs from the committed $digest: the game plays this recording otherwise now"; exit 1 ;;
esac
[ -z "$round" ] && exit 0
case "$line" in
*", round $round, lives "*) ;;
*) echo "the game does not stand at round $round afterwards: the round was not won"; exit 1 ;;
esac
lives=$(printf '%s\n' "$line" | sed -n 's/.*, lives \([0-9]*\),.*/\1/p')
[ "${lives:-0}" -ge 5 ] || { echo "a life was lost"; exit 1; }
