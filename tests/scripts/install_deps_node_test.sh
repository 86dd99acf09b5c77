#!/usr/bin/env bash
# The set-up's choice of Node.js, without the network: scripts/install-deps.sh
# runs in a copy of the repository's set-up files with fake apt-get,
# dpkg-query, sudo, npm and node on a PATH that holds nothing else but the
# ordinary tools. Each case says what is on the machine, which fetches the
# set-up must make, in which order, and which node the tests then run on.
set -uo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
failures=0

# name | node on PATH | npm on PATH | Debian packages missing | processor |
#   apt fails at | runs | fetches of the last run | node for the tests | exit status
cases=(
  'recent node on PATH|22.3.0|yes||x86_64||1|npm ci .|v22.3.0|0'
  'old node|18.19.0|yes||x86_64||1|npm ci .tools/node;npm ci .|v24.24.0|0'
  'no node, no npm|none|no|jq|x86_64||1|apt-get update;apt-get install jq npm;npm ci .tools/node;npm ci .|v24.24.0|0'
  'recent node without npm|22.3.0|no||x86_64||1|apt-get update;apt-get install npm;npm ci .|v22.3.0|0'
  'old node without npm|18.19.0|no||x86_64||1|apt-get update;apt-get install npm;npm ci .tools/node;npm ci .|v24.24.0|0'
  'second run after old node: nothing to fetch|18.19.0|yes||x86_64||2||v24.24.0|0'
  'no node on a processor with no pinned build: stops before apt|none|no|jq|riscv64||1||none|1'
  'apt-get update fails: one line, nothing after it|none|no|jq|x86_64|update|1|apt-get update|none|1'
)

# A node that only tells its version.
fake_node() {
  printf '#!/bin/sh\necho v%s\n' "$2" >"$1"
  chmod +x "$1"
}

make_machine() {
  local machine=$1 node=$2 npm=$3 arch=$4
  mkdir -p "$machine/repo/scripts" "$machine/repo/tools" "$machine/bin"
  cp "$root/scripts/install-deps.sh" "$root/scripts/node-path.sh" "$machine/repo/scripts/"
  cp "$root/package.json" "$root/package-lock.json" "$machine/repo/"
  cp -r "$root/tools/node" "$machine/repo/tools/"
  local tool
  for tool in bash env dirname mkdir grep sed sort tail head id cmp rm cp chmod touch cat; do
    ln -s "$(command -v "$tool")" "$machine/bin/$tool"
  done
  printf '#!/bin/sh\necho %s\n' "$arch" >"$machine/bin/uname"
  printf '#!/bin/sh\nexec "$@"\n' >"$machine/bin/sudo"
  # Installed unless named in FAKE_MISSING.
  cat >"$machine/bin/dpkg-query" <<'EOF'
#!/usr/bin/env bash
package=${!#}
[[ " $FAKE_MISSING " == *" $package "* ]] || echo "install ok installed"
EOF
  # npm ci in .tools/node brings the pinned node; in the repository, the
  # page-test tooling.
  cat >"$machine/npm" <<EOF
#!/usr/bin/env bash
here=\$(pwd)
echo "npm \$1 \${here#$machine/repo/}" | sed 's| $machine/repo\$| .|' >>"$machine/calls"
mkdir -p node_modules
if [ "\${here#$machine/repo/}" = .tools/node ]; then
  mkdir -p node_modules/.bin
  printf '#!/bin/sh\\necho v24.24.0\\n' >node_modules/.bin/node
  chmod +x node_modules/.bin/node
fi
EOF
  # apt-get records what it is asked; installing npm brings Debian 12's
  # Node.js 18 when there is no node.
  cat >"$machine/bin/apt-get" <<EOF
#!/usr/bin/env bash
verb="" packages=()
for arg in "\$@"; do
  case \$arg in
    -o) skip=1 ;;
    -*) ;;
    *) if [ -n "\${skip:-}" ]; then skip=""; elif [ -z "\$verb" ]; then verb=\$arg; else packages+=("\$arg"); fi ;;
  esac
done
echo "apt-get \$verb\${packages[*]:+ \${packages[*]}}" >>"$machine/calls"
if [ "\$verb" = "\${FAKE_APT_FAIL:-}" ]; then echo "E: fake failure"; exit 100; fi
if [ "\$verb" = install ] && [[ " \${packages[*]} " == *" npm "* ]]; then
  cp "$machine/npm" "$machine/bin/npm"
  [ -e "$machine/bin/node" ] || { printf '#!/bin/sh\\necho v18.19.0\\n' >"$machine/bin/node"; chmod +x "$machine/bin/node"; }
fi
EOF
  chmod +x "$machine/bin/"* "$machine/npm"
  [ "$node" = none ] || fake_node "$machine/bin/node" "$node"
  [ "$npm" = no ] || cp "$machine/npm" "$machine/bin/npm"
}

for case in "${cases[@]}"; do
  IFS='|' read -r name node npm missing arch apt_fail runs want_calls want_node want_status <<<"$case"
  machine=$(mktemp -d -t tovaru-node-choice.XXXXXX)
  make_machine "$machine" "$node" "$npm" "$arch"
  for ((run = 1; run <= runs; run++)); do
    : >"$machine/calls"
    (cd "$machine/repo" && PATH=$machine/bin FAKE_MISSING=$missing FAKE_APT_FAIL=$apt_fail \
      scripts/install-deps.sh >"$machine/out" 2>"$machine/err")
    status=$?
  done
  calls=$(paste -sd';' "$machine/calls")
  chosen=$(cd "$machine/repo" && PATH=$machine/bin && source scripts/node-path.sh && { node --version 2>/dev/null || echo none; })
  problems=()
  [ "$status" = "$want_status" ] || problems+=("exit status $status, expected $want_status")
  [ "$calls" = "$want_calls" ] || problems+=("fetches '$calls', expected '$want_calls'")
  [ "$chosen" = "$want_node" ] || problems+=("node $chosen, expected $want_node")
  if [ "$want_status" != 0 ]; then
    # A failure is one line that names the step.
    lines=$(wc -l <"$machine/err")
    [ "$lines" = 1 ] && grep -q '^install-deps: .* failed: ' "$machine/err" ||
      problems+=("failure output: $(cat "$machine/err")")
  fi
  if [ -n "$apt_fail" ]; then
    grep -qx "install-deps: updating the package lists (apt-get update) failed: E: fake failure (log: build-test/test-logs/set-up-apt.log)" "$machine/err" ||
      problems+=("apt failure line: $(cat "$machine/err")")
  fi
  if ((${#problems[@]})); then
    echo "FAILED: $name"
    printf '    %s\n' "${problems[@]}"
    sed 's/^/    stderr: /' "$machine/err"
    failures=$((failures + 1))
  fi
  rm -rf "$machine"
done

# Each pinned build must itself be recent enough for the tooling.
needed=$(grep -o '"node": *">= *[0-9]*' "$root/package-lock.json" | grep -o '[0-9]*$' | sort -n | tail -n 1)
pins=("$root"/tools/node/linux-*/package.json)
for pin in "${pins[@]}"; do
  pinned=$(sed -n 's/.*"node-linux-[a-z0-9]*": *"\([0-9]*\)\..*/\1/p' "$pin")
  if [ -z "$pinned" ] || [ "$pinned" -lt "${needed:-20}" ]; then
    echo "FAILED: $pin pins Node.js ${pinned:-nothing}, the tooling needs $needed"
    failures=$((failures + 1))
  fi
done

total=$((${#cases[@]} + ${#pins[@]}))
echo "$((total - failures)) of $total set-up cases as expected"
[ "$failures" -eq 0 ]
