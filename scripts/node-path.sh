# Sourced (not run) by the scripts that run Node.js: the set-up, the test
# command, the demo, the end-to-end run and the benchmarks.
#
# The page and end-to-end tests need the Node.js that package-lock.json asks
# for. A recent enough node on PATH is used as it is. Otherwise the one the
# set-up installed into .tools/node (scripts/install-deps.sh) goes first on
# PATH, for this script and what it starts; nothing outside the repository
# changes.

tovaru_root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
tovaru_project_node_bin=$tovaru_root/.tools/node/node_modules/.bin

# The highest major version that an "engines" entry of the lock file asks for.
tovaru_node_needed() {
  local needed
  needed=$(grep -o '"node": *">= *[0-9]*' "$tovaru_root/package-lock.json" 2>/dev/null |
    grep -o '[0-9]*$' | sort -n | tail -n 1)
  echo "${needed:-20}"
}

# tovaru_node_is_recent [node]: whether that node runs and is new enough.
tovaru_node_is_recent() {
  local major
  major=$("${1:-node}" --version 2>/dev/null | sed -n 's/^v\([0-9]*\)\..*/\1/p')
  [ -n "$major" ] && [ "$major" -ge "$(tovaru_node_needed)" ]
}

tovaru_use_project_node() {
  if ! tovaru_node_is_recent node && tovaru_node_is_recent "$tovaru_project_node_bin/node"; then
    PATH=$tovaru_project_node_bin:$PATH
    export PATH
  fi
}

tovaru_use_project_node
