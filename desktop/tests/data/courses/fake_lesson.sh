#!/bin/sh
# Stands in for the program in the course tests: called as "--script FILE --out FOLDER
# [--headless]", it acts on the "fake ..." steps of the generated script and prints result lines
# the way a recorded script run does.
PATH=/usr/bin:/bin
script=$2
folder=$4
slug=${script##*/}
slug=${slug%.script.json}
has() { grep -q "\"fake $1\"" "$script"; }

echo "args: $*"
if has hang; then
  # Half a video first, then the process id for a test that kills the course build meanwhile.
  printf 'half a video' > "$folder/$slug.mp4"
  [ -n "$VELKOR_FAKE_PID_FILE" ] && echo $$ > "$VELKOR_FAKE_PID_FILE"
  exec sleep 60
fi
if has bad-utf8; then
  printf '{"step":1,"action":"home","ok":true,"note":"\377"}\n'
fi
if has crlf; then
  printf '{"step":1,"action":"home","ok":true}\r\n'
fi
if has fail; then
  echo '{"step":1,"action":"home","ok":true}'
  echo '{"step":2,"action":"choose 7","ok":false,"error":"there is no choice 7"}'
  echo '{"step":3,"action":"choose 8","ok":false,"error":"there is no choice 8"}'
fi
if has record; then
  ffmpeg -v error -y -f lavfi -i testsrc=duration=2:size=320x180:rate=30 -pix_fmt yuv420p "$folder/$slug.mp4" || exit 9
  printf '0:00 Start\n0:01 Middle\n' > "$folder/$slug.chapters.txt"
  # The narration text is the script itself, which tells one build's files from another's.
  cp "$script" "$folder/$slug.narration.txt"
  has no-srt || printf '1\n00:00:00,000 --> 00:00:01,000\nHello\n' > "$folder/$slug.srt"
fi
if has report || has record || has fail; then
  echo '{"step":4,"action":"record stop","ok":true,"recording":{"file":"x.mp4","frames":60,"fps":30,"seconds":2.0,"width":320,"height":180,"digest":"00000000000000ab","chapters":{"list":[{"seconds":0.0,"time":"0:00","title":"Start"}],"youtube_ok":true,"problems":[]},"narration":{"texts":0,"spoken":0},"audio":{"codec":"aac","loudness_lufs":null}}}'
fi
if has exit; then
  exit 3
fi
if has complain; then
  printf 'one\ntwo\n\n  three\r\nfour\n' >&2
  exit 2
fi
if has no-report; then
  echo '{"step":1,"action":"home","ok":true,"recording":"none"}'
  echo '{"step":2,"action":"home","ok":true,"recording":{"file":"x.mp4"}}'
fi
echo '{"done":true,"steps":4,"ok":true}'
