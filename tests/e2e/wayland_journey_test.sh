#!/usr/bin/env bash
# Journey on a Wayland desktop: the program runs natively under a headless compositor (sway), with
# a StatusNotifierItem tray, the settings portal and a notification service on the session bus
# (desktop_peers.py). The window, a menu, a dialog and the article pane show; the tray icon
# registers, its menu and its activation show and hide the window, and an update that brings a
# new article changes the icon and is told through the desktop's notifications, since the popup
# cannot place itself here. The desktop's switch between light and dark recolours the window.
# Run it on a private session bus: dbus-run-session -- wayland_journey_test.sh PROGRAM
source "$(dirname "$0")/e2e_common.sh"
source "$(dirname "$0")/../support/wayland_session.sh"
# Debian's Python, which has the D-Bus and GLib bindings.
peers=(/usr/bin/python3 "$(dirname "$0")/desktop_peers.py")
use_language de-de

mkdir -p "$work/peers" "$work/site"
"${peers[@]}" serve "$work/peers" 2 >"$work/peers.log" 2>&1 &
wait_for 10 grep -q '^ready' "$work/peers.log" ||
    fail "the desktop services did not start: $(cat "$work/peers.log")"
start_wayland_session || fail "the Wayland compositor did not start"

start_feed_server "$work/site"
item() { printf '<item><title>%s</title><link>%s</link><description>Text von %s</description></item>' \
    "$1" "$server_url/$1.html" "$1"; }
printf '<rss version="2.0"><channel><title>Erster</title>%s</channel></rss>\n' "$(item Alt)" \
    >"$work/site/erster.xml"
printf '%s' '<Kestrova><GroupList><Group1><Name>Nachrichten</Name><Expanded>true</Expanded>' \
    "<FeedList Link=\"$server_url/erster.xml\" Desc=\"Erster\" LastCheck=\"\" Unread=\"0\" ID=\"1\"/>" \
    '</Group1></GroupList><Settings ShowMinimze="false" Schedule="false"/></Kestrova>' \
    >"$work/data/Kestrova.config"

QT_QPA_PLATFORM=wayland "$program" --data-dir "$work/data" >"$work/program.log" 2>&1 &
pid=$!
main_shown() { wayland_windows | grep -q '^Kestrova'; }
main_hidden() { ! wayland_windows | grep -q '^Kestrova'; }
window_count_is() { [ "$(wayland_windows | wc -l)" = "$1" ]; }
wait_seconds 30 main_shown || fail "the main window did not appear on Wayland: $(cat "$work/program.log")"
grep -qi 'xcb' "$work/program.log" && fail "the program did not run natively: $(cat "$work/program.log")"

# A colour of the screen, "srgb(r,g,b)", read from a fresh screenshot.
pixel() {  # pixel X Y
    wayland_screenshot "$work/pixel.png" "$1,$2 1x1" && convert "$work/pixel.png" -format '%[pixel:p{0,0}]' info:
}
lightness() {  # 0..255 of the pixel's brightest channel
    pixel "$1" "$2" | tr -dc '0-9,' | tr ',' '\n' | sort -n | tail -1
}
# The feed tree's empty lower part shows the window's base colour.
tree_light() { [ "$(lightness 120 600)" -ge 200 ]; }
tree_dark() { [ "$(lightness 120 600)" -le 90 ]; }
wait_seconds 10 tree_light || fail "a light desktop did not give a light window: $(pixel 120 600)"

# The article pane: the welcome page is drawn by the browser engine, words on white.
pane_drawn() {
    wayland_screenshot "$work/pane.png" "300,420 600x250" &&
        [ "$(convert "$work/pane.png" -format '%k' info:)" -gt 20 ]
}
wait_seconds 20 pane_drawn || fail "the article pane shows nothing"

# A menu opened by its key, and its first entry: the new-feed dialog, a window of its own. The
# menu is drawn below its title while the virtual keyboard is held.
menu_area="0,45 300x300"
wayland_screenshot "$work/no-menu.png" "$menu_area"
menu_drawn() {
    wayland_screenshot "$work/menu.png" "$menu_area" &&
        [ "$(compare -metric AE "$work/no-menu.png" "$work/menu.png" null: 2>&1)" -gt 5000 ]
}
HOLD_MS=5000 wayland_keys -M alt -k d -m alt &
keyboard=$!
wait_seconds 5 menu_drawn || fail "Alt+D did not open the Datei menu"
wait "$keyboard"
wayland_keys -M alt -k d -m alt -k Return
wait_seconds 10 window_count_is 2 || fail "the menu's Neuer Feed did not open its dialog: $(wayland_windows)"
wayland_keys -k Escape
wait_seconds 10 window_count_is 1 || fail "Escape did not close the dialog: $(wayland_windows)"
wayland_screenshot "$PWD/wayland_journey.png"

# The tray icon is an item of the StatusNotifierWatcher: a title, a picture and a menu.
item_registered() { [ -n "$("${peers[@]}" items 2>/dev/null)" ]; }
wait_seconds 10 item_registered || fail "no StatusNotifierItem registered"
props() { "${peers[@]}" props; }
prop() { props | python3 -c 'import json, sys; print(json.load(sys.stdin)[sys.argv[1]])' "$1"; }
[ "$(prop Title)" = Kestrova ] || fail "the tray item's title: $(props)"
[ "$(prop IconPixmaps)" -gt 0 ] || [ -n "$(prop IconName)" ] || fail "the tray item has no picture"
program_icon=$(prop IconDigest)
"${peers[@]}" menu >"$work/menu.txt" || fail "the tray menu could not be read"
for entry in Minimieren Aktualisieren "Zeitplaner starten" Beenden; do
    grep -qx "$entry" "$work/menu.txt" || fail "the tray menu has no $entry: $(cat "$work/menu.txt")"
done

# The desktop switches to dark and back while the program runs; the window follows each time.
"${peers[@]}" scheme 1
wait_seconds 10 tree_dark || fail "the window stayed light when the desktop turned dark: $(pixel 120 600)"
"${peers[@]}" scheme 2
wait_seconds 10 tree_light || fail "the window stayed dark when the desktop turned light: $(pixel 120 600)"

# A click on the icon (Activate) hides the window and the next shows it; so does the menu.
"${peers[@]}" activate
wait_seconds 10 main_hidden || fail "activating the tray icon did not hide the window"
"${peers[@]}" activate
wait_seconds 10 main_shown || fail "activating the tray icon again did not show the window"
"${peers[@]}" click Minimieren
wait_seconds 10 main_hidden || fail "the tray menu's Minimieren did not hide the window"
menu_offers() { "${peers[@]}" menu >"$work/menu.txt" && grep -qx "$1" "$work/menu.txt"; }
wait_seconds 5 menu_offers Maximieren ||
    fail "the hidden window's menu does not offer Maximieren: $(cat "$work/menu.txt")"

# Hidden in the tray, the menu's Aktualisieren fetches a new article: the icon changes and the
# desktop's notification tells of it (the user never asked for those instead of the popup).
printf '<rss version="2.0"><channel><title>Erster</title>%s%s</channel></rss>\n' "$(item Neu)" \
    "$(item Alt)" >"$work/site/erster.xml"
"${peers[@]}" click Aktualisieren
icon_changed() { [ "$(prop IconDigest)" != "$program_icon" ]; }
wait_seconds 20 icon_changed || fail "the tray icon did not change after new articles"
grep -q "NewIcon" "$work/peers/tray.log" || fail "the item did not signal its new icon"
wait_seconds 10 grep -q '"summary"' "$work/peers/notifications.log" ||
    fail "no desktop notification told of the new article"
grep -q 'Erster' "$work/peers/notifications.log" ||
    fail "the notification does not name the feed: $(cat "$work/peers/notifications.log")"
main_hidden || fail "the update showed the window"

# Shown again from the menu, then ended from it: the item leaves the watcher.
"${peers[@]}" click Maximieren
wait_seconds 10 main_shown || fail "the tray menu's Maximieren did not show the window"
icon_back() { [ "$(prop IconDigest)" = "$program_icon" ]; }
wait_seconds 10 icon_back || fail "the tray icon kept the new-articles picture with the window shown"
"${peers[@]}" click Beenden
wait_seconds 20 program_ended || fail "the tray menu's Beenden did not end the program"
grep -q '^gone ' "$work/peers/tray.log" || fail "the tray item stayed registered"

echo "1 passed, 0 failed"
