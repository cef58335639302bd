#!/usr/bin/env bash
# Checks that each layer of src/ includes only itself and the layers below it:
#   platform <- core <- sources <- ui <- app
# and that nothing below the window names a widget module. The libraries' link lines
# hold the same order; this names the line that breaks it. Prints each offending
# include and fails when there is one.
set -euo pipefail
cd "$(dirname "$0")/.."
declare -A allowed=(
  [platform]="platform"
  [core]="platform core"
  [sources]="platform core sources"
  [ui]="platform core sources ui"
  [app]="platform core sources ui app"
)
bad=0
for layer in platform core sources ui app; do
  while IFS= read -r line; do
    file=${line%%:*}
    rest=${line#*:}
    rest=${rest#*:}
    [[ $rest =~ \#include\ \"([a-z_]+)/ ]] || continue
    case " ${allowed[$layer]} " in
      *" ${BASH_REMATCH[1]} "*) ;;
      *) echo "$file: $layer includes ${BASH_REMATCH[1]}: $rest"; bad=1 ;;
    esac
  done < <(grep -rn '#include "' "src/$layer" --include='*.cpp' --include='*.h' || true)
done
# The widget modules, below the window (the platform's error display aside, whose
# message box is linked privately and named in no header).
while IFS= read -r line; do
  case $line in src/platform/error_report.cpp:*) continue ;; esac
  echo "$line: a widget below the window"; bad=1
done < <(grep -rnE '#include <(QtWidgets|QApplication|QWidget|QMessageBox|QDialog)' src/platform src/core src/sources || true)
if [ "$bad" = 0 ]; then echo "layers: every include points down"; fi
exit "$bad"
