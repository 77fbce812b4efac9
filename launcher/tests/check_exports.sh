#!/bin/sh
# Checks the export and import tables of the launcher and its companions:
# plain names at fixed ordinals, and Brivel.exe loadable as a library.
#   check_exports.sh OBJDUMP BIN_DIR
set -u
OBJDUMP="$1"
BIN="$2"
fail=0

# The "[Ordinal/Name Pointer]" rows give the zero-based index; ordinal base is 1.
exports() {
  "$OBJDUMP" -p "$BIN/$1" | sed -n '/\[Ordinal\/Name Pointer\] Table/,/^$/p' |
    sed -n 's/^[[:space:]]*\[[[:space:]]*\([0-9]*\)\][[:space:]]*\([^[:space:]]*\)$/\1 \2/p' |
    while read -r idx name; do echo "$((idx + 1)) $name"; done | sort
}

expect_exports() {
  file="$1"; shift
  want="$(printf '%s\n' "$@" | sort)"
  got="$(exports "$file")"
  if [ "$got" != "$want" ]; then
    echo "FAIL $file exports:"; echo "$got"; echo "expected:"; echo "$want"; fail=1
  else
    echo "ok   $file exports"
  fi
}

expect_exports Kq-Vantorel.exe "1 HideORShow_Form" "2 PopupTrayPM"
expect_exports Brivel.exe "1 IsSelf"
expect_exports Hx.dll "1 SetImageShow" "2 HXShowOrHide" "3 CloseWindow"
expect_exports Monitoring.dll "1 Start_Monitoring" "2 Exit_Monitoring"
expect_exports Floating.dll "1 Create_FW_Form" "2 Destroy_FW_Form" "3 SetAlphaBlendValue" "4 FloatingAbout" \
  "5 FloatingLoadImage" "6 MoveFloatingWindow" "7 GetFormHW"

# The launcher imports both companions by name, so the loader refuses to start
# it without them.
imports="$("$OBJDUMP" -p "$BIN/Kq-Vantorel.exe")"
for dll in Hx.dll Monitoring.dll; do
  if printf '%s\n' "$imports" | grep -q "DLL Name: $dll"; then echo "ok   imports $dll"
  else echo "FAIL Kq-Vantorel.exe does not import $dll"; fail=1; fi
done

# Brivel.exe keeps its relocations and has a base of its own.
brivel="$("$OBJDUMP" -p "$BIN/Brivel.exe")"
if printf '%s\n' "$brivel" | grep -q "PE File Base Relocations"; then echo "ok   Brivel.exe relocations"
else echo "FAIL Brivel.exe has no relocations"; fail=1; fi
if printf '%s\n' "$brivel" | grep -qE "^ImageBase[[:space:]]+00400000"; then
  echo "FAIL Brivel.exe shares the launcher's image base"; fail=1
else echo "ok   Brivel.exe image base"; fi
exit $fail
