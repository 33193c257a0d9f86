#!/usr/bin/env bash
# The main job: the host application, in batch mode and without a display, loads the module on a demo
# payroll database served by the application server in its own process, logs in for company 1 (country
# 1) and works the form as scripts/main-job.batch says: the format A definitive settlement of every
# employee contract with settlement lines, one password-protected PDF file each (the password is the
# employee's identification, the first part of the file name after the prefix), in build/main-job/pdf.
#
# The demo users' password is VORLIX_PASSWORD when it is set; otherwise a fresh one is drawn for this run
# and kept, readable by this user only, in build/main-job/password.
set -euo pipefail
cd "$(dirname "$0")/.."

./scripts/install-deps.sh
cmake --preset release
cmake --build --preset release --target vorlix-host CNmFespo

# Qt wants a private runtime folder; a session without a desktop has none.
if [ -z "${XDG_RUNTIME_DIR:-}" ]; then
  XDG_RUNTIME_DIR=$(mktemp -d)
  export XDG_RUNTIME_DIR
fi

work=build/main-job
mkdir -p "$work"
umask 077
if [ -z "${VORLIX_PASSWORD:-}" ]; then
  if [ ! -s "$work/password" ]; then
    rm -f "$work/payroll.sqlite"
    head -c 18 /dev/urandom | base64 > "$work/password"
  fi
  password_option=(--password-file "$work/password")
else
  password_option=()
fi

mkdir -p "$work/pdf"
QT_QPA_PLATFORM=offscreen build/release/host/vorlix-host \
  --database "$work/payroll.sqlite" --create-demo --employees 100 \
  --user ADMIN --company 1 "${password_option[@]}" \
  --params 'SQLb.cod_empl>0)' \
  --batch scripts/main-job.batch
count=$(find "$work/pdf" -maxdepth 1 -name 'Liq_Definitiva_A_*.pdf' | wc -l)
echo "main-job: $count documentos PDF en $(cd "$work/pdf" && pwd)"
