#!/usr/bin/env bash
# The roster in a real terminal: tmux runs it in a detached session, keys are typed with
# send-keys and the screen is read with capture-pane, as a person would see it.
# usage: terminal_test.sh [EMULATOR...] ROSTER (a cross build's roster runs under its emulator)
set -euo pipefail
printf -v roster '%q ' "$@"
# shellcheck source=support/skip.sh
source "$(dirname "${BASH_SOURCE[0]}")/support/skip.sh"

# Skipped without tmux, except in CI (CI=true), which installs its tools: there it fails.
command -v tmux >/dev/null ||
  skip_or_fail "tmux is not installed, so there is no terminal to test in"

socket="roster-test-$$"
status_file=$(mktemp)
trap 'tmux -L "$socket" kill-server 2>/dev/null || true; rm -f "$status_file"' EXIT

# Whatever the screen shows, without trailing blank lines.
screen() { tmux -L "$socket" capture-pane -p -t "$session" | sed -e :a -e '/^\n*$/{$d;N;ba' -e '}'; }

# Waits until the screen ends with the expected lines.
expect_screen_end() {
  local expected=$1
  for _ in $(seq 100); do
    if [ "$(screen | tail -n "$(printf '%s\n' "$expected" | wc -l)")" = "$expected" ]; then
      return 0
    fi
    sleep 0.1
  done
  echo "FAILED: the screen does not end with:"
  printf '%s\n' "$expected"
  echo "---- it shows:"
  screen
  exit 1
}

menu="Menu:
1 - Insert student
2 - Delete student
3 - List students
4 - Exit"

# Starts the roster in a session of its own, the one that screen and the keys below go to.
start_roster() {
  session="roster-test-$$-$1"
  : >"$status_file"
  tmux -L "$socket" -f /dev/null new-session -d -s "$session" -x 80 -y 40 \
    "$roster; echo \$? > '$status_file'; sleep 30"
  expect_screen_end "$menu"
}

# Waits until the roster has ended, with status 0.
expect_status_0() {
  for _ in $(seq 100); do
    [ -s "$status_file" ] && break
    sleep 0.1
  done
  if [ "$(cat "$status_file")" != "0" ]; then
    echo "FAILED: after $1 the exit status was '$(cat "$status_file")', not 0"
    echo "---- the screen shows:"
    screen
    exit 1
  fi
}

start_roster dialogue
tmux -L "$socket" send-keys -t "$session" "1" Enter
expect_screen_end "Insert student ID you want to insert:"
tmux -L "$socket" send-keys -t "$session" "A17" Enter
# The answer is typed on the prompt's own line.
expect_screen_end "Insert student ID you want to insert: A17
You entered: A17
$menu"
tmux -L "$socket" send-keys -t "$session" "3" Enter
expect_screen_end "3
A17
$menu"
# An ID that would set the terminal's title is shown, not obeyed.
tmux -L "$socket" send-keys -t "$session" "1" Enter
expect_screen_end "Insert student ID you want to insert:"
tmux -L "$socket" send-keys -t "$session" Escape "]0;title" C-g Enter
expect_screen_end 'You entered: \x1b]0;title\x07'"
$menu"
tmux -L "$socket" send-keys -t "$session" "3" Enter
expect_screen_end 'A17
\x1b]0;title\x07'"
$menu"
# Ctrl-D at the menu ends the program.
tmux -L "$socket" send-keys -t "$session" C-d
expect_status_0 "Ctrl-D at the menu"

# Ctrl-D after a word hands it over without a line end, and the word may go on: the roster
# waits. A second Ctrl-D is the end of the input, and that end is final: the word is taken, and
# the menu's read finds the end again without reading the terminal, where it would wait for a
# third.
start_roster end_after_a_word
tmux -L "$socket" send-keys -t "$session" "1" Enter
expect_screen_end "Insert student ID you want to insert:"
tmux -L "$socket" send-keys -t "$session" "B"
expect_screen_end "Insert student ID you want to insert: B"
tmux -L "$socket" send-keys -t "$session" C-d
sleep 0.5
expect_screen_end "Insert student ID you want to insert: B"
if [ -s "$status_file" ]; then
  echo "FAILED: the roster ended at a word that may go on, with status '$(cat "$status_file")'"
  exit 1
fi
tmux -L "$socket" send-keys -t "$session" C-d
expect_screen_end "Insert student ID you want to insert: BYou entered: B
$menu"
expect_status_0 "Ctrl-D twice after a word"
echo "passed"
