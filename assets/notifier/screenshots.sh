#!/bin/sh
# Shows each of the notifier's four windows under Xvfb with sample data and saves
# a picture of the screen: OUT/<window>-<scale>.png. Needs xvfb-run and ImageMagick.
#   sh assets/notifier/screenshots.sh build/gleanwise /tmp/shots [scale ...]
set -eu
program=$(readlink -f "$1")
out=$2
shift 2
scales=${*:-1 2}
mkdir -p "$out"
here=$(dirname "$(readlink -f "$0")")

home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
export HOME="$home" XDG_CONFIG_HOME="$home/config" XDG_CACHE_HOME="$home/cache" \
       XDG_STATE_HOME="$home/state" XDG_RUNTIME_DIR="$home/run" LC_ALL=C \
       GLEANWISE_SERVICE_URL=http://127.0.0.1:9
mkdir -p "$XDG_CONFIG_HOME/gleanwise" "$XDG_CACHE_HOME/gleanwise" "$XDG_STATE_HOME/gleanwise" \
         "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
conf="$XDG_CONFIG_HOME/gleanwise/Gleanwise.conf"
answer="$XDG_CACHE_HOME/gleanwise/glenox.tmp"
recent="$XDG_STATE_HOME/gleanwise/glenoxrc.ini"

write_settings() {
    cat > "$conf" <<CONF
[Global]
ID=123
[Categories]
101=1
102=1
109=1
901=0
[Misc]
ForgetAfterThree=1
ShowAtMonday=1
ShowAtTuesday=1
ShowAtWednesday=1
ShowAtThursday=1
ShowAtFriday=1
ShowAtSaturday=1
ShowAtSunday=1
CONF
}

printf '%s\r\n' "G1_Name=Mole Rush" "G1_Description=Dig for gold and dodge the boulders in seventy caves." \
    "G1_URL=https://example.invalid/mole.zip" "G1_ViaBrowser=0" \
    "G2_Name=Lantern Lines" "G2_Description=Join the lamps before the oil runs out." \
    "G2_URL=https://example.invalid/lantern" "G2_ViaBrowser=1" > "$recent"
cp "$here/sample-picture.gif" "$XDG_CACHE_HOME/gleanwise/glenox.gif"

display=:$((70 + $$ % 20))
Xvfb "$display" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
server=$!
trap 'kill $server; rm -rf "$home"' EXIT
export DISPLAY="$display" QT_QPA_PLATFORM=xcb
sleep 2

# shot NAME SCALE ARGUMENT [keys to press first]: the window alone, cut from the screen
shot() {
    name=$1 scale=$2 argument=$3 keys=${4:-}
    write_settings
    QT_SCALE_FACTOR=$scale "$program" $argument &
    pid=$!
    sleep 3
    for key in $keys; do xdotool key "$key"; sleep 0.5; done
    import -window root "$out/$name-$scale.png"
    kill $pid
    wait $pid 2>/dev/null || true
    convert "$out/$name-$scale.png" -trim +repage "$out/$name-$scale.png"
}

for scale in $scales; do
    printf '%s\r\n' "Type=DOWNLOAD" "ProgramID=G1" "ProgramName=Mole Rush" \
        "Description=Dig for gold and dodge the boulders in seventy caves. Stones fall when the clay under them is gone." \
        "URL=https://example.invalid/mole.zip" "ViaBrowser=0" "Size=1500" "Pricing=share" \
        "Price=19.95" "Category=102" "Finished=OK" > "$answer"
    shot offer "$scale" /h
    printf '%s\r\n' "Type=MESSAGE" "MessageID=M1" \
        "Text=The summer sale has started: every game of the maker is half price until the end of the month." \
        "URL=https://example.invalid/news" "Finished=OK" > "$answer"
    shot message "$scale" /h
    shot recent "$scale" /r "Down"
    shot settings "$scale" ""
done
