#!/bin/sh
# Runs a test program on a virtual X server (Xvfb), where keys come from the X server as a person's do
# (sent with xdotool), not from the test itself. Exits 77 (skipped) when a tool is missing.
for tool in xvfb-run Xvfb xdotool; do
    if ! command -v "$tool" > /dev/null 2>&1; then
        echo "SKIPPED: $tool is not installed (apt-get install xvfb xauth xdotool); the test needs an X server"
        exit 77
    fi
done
exec xvfb-run -a -s "-screen 0 1280x1024x24" env QT_QPA_PLATFORM=xcb "$@"
