#!/usr/bin/env bash
# Drives the interactive loop through a real pseudo-terminal: a detached tmux
# session of fixed size on a private server socket, keys sent with send-keys,
# the screen read with capture-pane. Exit 77 (skipped) without tmux.
set -u
mvl=$1
command -v tmux >/dev/null || { echo "tmux not installed"; exit 77; }
socket=mvl-test-$$
tm() { tmux -L "$socket" -f /dev/null "$@"; }
socket_path=${TMUX_TMPDIR:-/tmp}/tmux-$(id -u)/$socket
trap 'tm kill-server 2>/dev/null; rm -f "$socket_path"' EXIT

screen() { tm capture-pane -p -t cli; }

# Waits until the pane holds the text (fixed string), or fails after 10 s.
wait_for() {
  local text=$1
  for _ in $(seq 100); do
    if screen | grep -qF -- "$text"; then return 0; fi
    sleep 0.1
  done
  echo "timed out waiting for: $text"
  echo "---- pane ----"; screen; echo "--------------"
  exit 1
}

# Waits until N lines of the pane equal the text (capture-pane keeps no
# trailing spaces).
wait_for_lines() {
  local n=$1 text=$2
  for _ in $(seq 100); do
    if [[ $(screen | grep -cxF -- "$text") == "$n" ]]; then return 0; fi
    sleep 0.1
  done
  echo "timed out waiting for $n lines: $text"
  screen
  exit 1
}

tm new-session -d -s cli -x 100 -y 50 "env LANG=C.UTF-8 '$mvl'; echo '[mvl ended]'; sleep 30"
wait_for "gõ>"
wait_for "Trong dòng gõ: '<' = Backspace, '~' = Escape, '|' = Enter."

tm send-keys -t cli -l 'Tieengs Vieejt laf ngoon ngwx raats hay.'
tm send-keys -t cli Enter
wait_for "  => Tiếng Việt là ngôn ngwx rất hay."

tm send-keys -t cli -l ':vni'
tm send-keys -t cli Enter
wait_for "  [vni | new | replace]"

tm send-keys -t cli -l 'Vie65t Nam, nguo7i2 d9i'
tm send-keys -t cli Enter
wait_for "  => Việt Nam, người đi"

tm send-keys -t cli -l ':preedit'
tm send-keys -t cli Enter
wait_for "  [vni | new | preedit]"

tm send-keys -t cli -l ':trace'
tm send-keys -t cli Enter
wait_for_lines 2 "  [vni | new | preedit]"

tm send-keys -t cli -l 'a1<'
tm send-keys -t cli Enter
wait_for "  Backspace    -> "
wait_for "  Char('1')    -> Preedit { text: \"á\", cursor: 1 }  | \"á\""

tm send-keys -t cli -l ':toggle'
tm send-keys -t cli Enter
wait_for "  Tiếng Việt: TẮT"

tm send-keys -t cli -l ':VNI'
tm send-keys -t cli Enter
wait_for "  Lệnh không rõ (thử :help)"

tm send-keys -t cli -l ' :q'
tm send-keys -t cli Enter
wait_for "  =>  :q"

tm send-keys -t cli -l ':q '
tm send-keys -t cli Enter
wait_for "[mvl ended]"

# End of input (Ctrl-D at an empty prompt) ends the loop too.
tm respawn-pane -k -t cli "env LANG=C.UTF-8 '$mvl' --tone old; echo '[mvl ended]'; sleep 30"
wait_for "gõ>"
tm send-keys -t cli -l 'hoaf'
tm send-keys -t cli Enter
wait_for "  => hòa"
tm send-keys -t cli C-d
wait_for "[mvl ended]"
# capture-pane drops trailing spaces: the last prompt stands alone on its line.
screen | grep -qxF "gõ>" || { echo "no line feed after the last prompt"; screen; exit 1; }
echo "ok"
