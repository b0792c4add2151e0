#!/usr/bin/env bash
# Runs a private print server for the tests and the demo, with everything it
# keeps (configuration, queues, spool, logs) inside one directory and a
# listener on a free loopback port, so that it never touches the machine's
# own print system and several can run side by side.
#
#   private-cupsd.sh start DIR [PPD]   make DIR a server root, start the server
#                                      (with the queue "labels" made from PPD);
#                                      prints localhost:<port>
#   private-cupsd.sh stop DIR          stop the server started in DIR
#   private-cupsd.sh restart DIR       stop and start it again, same port
#
# Besides the system's backends the server has "slow", a printer that takes
# DIR/slow-seconds seconds (4 when that file is absent) for each job and
# logs a line "job <id>" per run in DIR/logs/slow-backend.log: a queue made
# with "lpadmin -p Q -E -v slow:/ ..." stays busy long enough to be seen
# printing, and the log tells whether a job was sent more than once.
#
# Needs root: the server drops to the user lp for its helpers.
set -euo pipefail

readonly QUEUE=labels
readonly START_TIMEOUT=20   # seconds until the server must answer
readonly STOP_TIMEOUT=10    # seconds until a stopped server must be gone
readonly PORT_TRIES=20
readonly SLOW_SECONDS=4     # how long the slow backend takes by default

die() {
  echo "private-cupsd: $*" >&2
  exit 1
}

usage() {
  echo "usage: private-cupsd.sh start DIR [PPD] | stop DIR | restart DIR" >&2
  exit 2
}

# The messages of the client tools are matched below.
export LC_ALL=C
command -v cupsd >/dev/null 2>&1 || PATH="$PATH:/usr/sbin:/sbin"
command -v cupsd >/dev/null 2>&1 || die "cupsd not found (install cups-daemon)"
command -v lpstat >/dev/null 2>&1 || die "lpstat not found (install cups-client)"

# True when something accepts connections on the loopback port.
port_in_use() {
  (exec 3<>"/dev/tcp/127.0.0.1/$1") 2>/dev/null
}

# Writes the two configuration files for a server listening on port.
write_config() {
  local dir=$1 port=$2
  cat >"$dir/cups-files.conf" <<EOF || return 1
User lp
Group lp
SystemGroup root
ServerRoot $dir
RequestRoot $dir/spool
TempDir $dir/spool/tmp
CacheDir $dir/cache
StateDir $dir/state
ServerKeychain $dir/ssl
Printcap $dir/printcap
ServerBin $dir/serverbin
ErrorLog stderr
AccessLog $dir/logs/access_log
PageLog $dir/logs/page_log
FileDevice Yes
EOF
  cat >"$dir/cupsd.conf" <<EOF || return 1
Listen 127.0.0.1:$port
ServerName localhost
ServerAlias *
LogLevel info
Browsing No
BrowseLocalProtocols none
WebInterface No
DefaultAuthType None
DirtyCleanInterval 0
<Location />
  Order allow,deny
  Allow all
</Location>
<Location /admin>
  Order allow,deny
  Allow all
</Location>
<Policy default>
  <Limit All>
    Order deny,allow
  </Limit>
</Policy>
EOF
}

# Makes the directories the server and its helpers (user lp) write.
make_tree() {
  local dir=$1
  mkdir -p "$dir"
  chmod 0755 "$dir"
  mkdir -p "$dir/spool/tmp" "$dir/cache" "$dir/state" "$dir/ssl" "$dir/logs" "$dir/ppd"
  chown root:lp "$dir/spool" "$dir/spool/tmp" "$dir/cache" "$dir/state" "$dir/logs"
  chmod 0775 "$dir/spool" "$dir/cache" "$dir/state" "$dir/logs"
  chmod 1777 "$dir/spool/tmp"
}

# The system's directory of server programs (backends, filters, helpers).
system_serverbin() {
  local dir
  if command -v cups-config >/dev/null 2>&1 && dir=$(cups-config --serverbin 2>/dev/null) &&
     [ -d "$dir/backend" ]; then
    echo "$dir"
    return 0
  fi
  for dir in /usr/lib/cups /usr/libexec/cups; do
    if [ -d "$dir/backend" ]; then echo "$dir"; return 0; fi
  done
  return 1
}

# Makes DIR/serverbin the system's server programs, as symbolic links, with
# the slow backend added. cupsd runs a backend only when it and its
# directory belong to root and no one else may write them: the script is
# root's with mode 0755 (run as lp, like the system's own backends) in a
# directory of mode 0755.
make_serverbin() {
  local dir=$1 system entry
  system=$(system_serverbin) || die "cannot find the CUPS server programs (install cups-daemon)"
  mkdir -m 0755 "$dir/serverbin" "$dir/serverbin/backend"
  for entry in "$system"/*; do
    [ "$(basename "$entry")" = backend ] || ln -s "$entry" "$dir/serverbin/"
  done
  for entry in "$system"/backend/*; do
    ln -s "$entry" "$dir/serverbin/backend/"
  done
  cat >"$dir/serverbin/backend/slow" <<EOF
#!/bin/sh
# A printer that takes its time. Without arguments cupsd asks for the
# devices it offers.
[ \$# -ge 5 ] || { echo 'direct slow "Unknown" "Slow test printer"'; exit 0; }
seconds=\$(cat "$dir/slow-seconds" 2>/dev/null) || seconds=$SLOW_SECONDS
echo "job \$1" >>"$dir/logs/slow-backend.log" || exit 1
# The job's data comes on standard input when no file is named.
[ \$# -ge 6 ] || cat >/dev/null
exec sleep "\$seconds"
EOF
  chmod 0755 "$dir/serverbin/backend/slow"
}

# Prints the pid of the server started in dir when it is still running.
running_pid() {
  local dir=$1 pid args
  [ -f "$dir/cupsd.pid" ] || return 1
  pid=$(<"$dir/cupsd.pid")
  [[ "$pid" =~ ^[0-9]+$ ]] || return 1
  # Only a cupsd that reads dir's configuration is ours; the pid may have
  # been reused by something else since.
  args=$(tr '\0' '\n' 2>/dev/null <"/proc/$pid/cmdline") || return 1
  [[ "$(head -n1 <<<"$args")" == *cupsd ]] || return 1
  grep -qxF -- "$dir/cupsd.conf" <<<"$args" || return 1
  # An ended child not yet reaped by its new parent counts as ended.
  [ "$(awk '{print $3}' "/proc/$pid/stat" 2>/dev/null)" != Z ] || return 1
  echo "$pid"
}

log_tail() {
  local dir=$1
  echo "private-cupsd: last lines of $dir/log:" >&2
  tail -n 20 "$dir/log" >&2 2>/dev/null || true
}

# Starts cupsd on port and waits until it answers. Returns 3 when the port
# was taken (the caller may try another), 1 on any other failure.
launch() {
  local dir=$1 port=$2 pid deadline
  # Called in a tested context, where set -e does not act: check each step.
  write_config "$dir" "$port" || return 1
  : >"$dir/log" || return 1
  cupsd -f -c "$dir/cupsd.conf" -s "$dir/cups-files.conf" </dev/null >>"$dir/log" 2>&1 &
  pid=$!
  if ! echo "$pid" >"$dir/cupsd.pid"; then
    kill "$pid" 2>/dev/null || true
    return 1
  fi
  deadline=$((SECONDS + START_TIMEOUT))
  while :; do
    # A taken port is logged, yet the server goes on running without a
    # listener.
    if grep -q "Unable to open listen socket for address 127.0.0.1:$port" "$dir/log"; then
      kill "$pid" 2>/dev/null || true
      wait "$pid" 2>/dev/null || true
      return 3
    fi
    if ! kill -0 "$pid" 2>/dev/null; then
      wait "$pid" 2>/dev/null || true
      echo "private-cupsd: cupsd ended during start" >&2
      log_tail "$dir"
      return 1
    fi
    # The log line proves that this server, not another one that raced us
    # to the port, holds the listener.
    if grep -q "Listening to 127.0.0.1:$port" "$dir/log" &&
       [[ "$(CUPS_SERVER="localhost:$port" lpstat -r 2>/dev/null)" == *"scheduler is running"* ]]; then
      echo "localhost:$port" >"$dir/server" || return 1
      return 0
    fi
    if [ "$SECONDS" -ge "$deadline" ]; then
      echo "private-cupsd: cupsd did not answer on port $port within ${START_TIMEOUT}s" >&2
      log_tail "$dir"
      kill "$pid" 2>/dev/null || true
      wait "$pid" 2>/dev/null || true
      return 1
    fi
    sleep 0.1
  done
}

# Creates the queue from ppd and waits until its options can be read.
add_queue() {
  local dir=$1 server=$2 ppd=$3 err deadline
  if ! err=$(CUPS_SERVER="$server" lpadmin -p "$QUEUE" -E -v file:///dev/null -P "$ppd" 2>&1 >/dev/null); then
    [ -z "$err" ] || echo "$err" >&2
    echo "private-cupsd: lpadmin could not create the queue $QUEUE from $ppd" >&2
    return 1
  fi
  # The server warns that PPD-based queues are deprecated; nothing else is
  # expected here.
  err=$(grep -v 'Printer drivers are deprecated' <<<"$err" || true)
  [ -z "$err" ] || echo "$err" >&2
  deadline=$((SECONDS + START_TIMEOUT))
  until [[ "$(CUPS_SERVER="$server" lpoptions -p "$QUEUE" -l 2>/dev/null)" == *PageSize* ]]; do
    if [ "$SECONDS" -ge "$deadline" ]; then
      echo "private-cupsd: the queue $QUEUE did not answer within ${START_TIMEOUT}s" >&2
      log_tail "$dir"
      return 1
    fi
    sleep 0.1
  done
}

do_stop() {
  local dir=$1 pid deadline
  if pid=$(running_pid "$dir"); then
    kill -TERM "$pid" 2>/dev/null || true
    deadline=$((SECONDS + STOP_TIMEOUT))
    while running_pid "$dir" >/dev/null; do
      if [ "$SECONDS" -ge "$deadline" ]; then
        echo "private-cupsd: cupsd $pid did not end within ${STOP_TIMEOUT}s; killing it" >&2
        kill -KILL "$pid" 2>/dev/null || true
        sleep 0.2
        ! running_pid "$dir" >/dev/null || die "cannot end cupsd $pid"
        break
      fi
      sleep 0.05
    done
  fi
  rm -f "$dir/cupsd.pid"
}

do_start() {
  local dir=$1 ppd=${2:-} port try rc
  if [ -n "$ppd" ]; then
    if [ ! -f "$ppd" ] || [ ! -r "$ppd" ]; then die "cannot read the PPD $ppd"; fi
    ppd=$(realpath "$ppd")
  fi
  if [ -e "$dir" ]; then
    [ -d "$dir" ] || die "$dir is not a directory"
    [ -z "$(ls -A "$dir")" ] || die "$dir is not empty"
  fi
  make_tree "$dir"
  dir=$(realpath "$dir")
  make_serverbin "$dir"
  # Random ports from a high range: parallel starts rarely pick the same one,
  # and when they do the loser sees its listener fail and moves on.
  port=$((20000 + (RANDOM * 32768 + RANDOM) % 40000))
  for ((try = 0; try < PORT_TRIES; ++try, port = 20000 + (port - 20000 + 1 + RANDOM % 97) % 40000)); do
    port_in_use "$port" && continue
    rc=0
    launch "$dir" "$port" || rc=$?
    [ "$rc" -eq 3 ] && continue
    [ "$rc" -eq 0 ] || exit 1
    if [ -n "$ppd" ] && ! add_queue "$dir" "localhost:$port" "$ppd"; then
      do_stop "$dir"
      exit 1
    fi
    echo "localhost:$port"
    return 0
  done
  die "no free port found after $PORT_TRIES tries"
}

do_restart() {
  local dir=$1 server port
  [ -f "$dir/server" ] || die "$dir holds no started server"
  dir=$(realpath "$dir")
  server=$(<"$dir/server")
  port=${server##*:}
  [[ "$port" =~ ^[0-9]+$ ]] || die "bad server address in $dir/server: $server"
  do_stop "$dir"
  launch "$dir" "$port" || die "cannot start cupsd again on port $port"
  echo "$server"
}

[ $# -ge 2 ] || usage
command=$1
dir=$2
[ -n "$dir" ] || usage
case "$command" in
  start) [ $# -le 3 ] || usage; do_start "$dir" "${3:-}" ;;
  stop)
    [ $# -eq 2 ] || usage
    if [ -d "$dir" ]; then do_stop "$(realpath "$dir")"; fi
    ;;
  restart) [ $# -eq 2 ] || usage; do_restart "$dir" ;;
  *) usage ;;
esac
