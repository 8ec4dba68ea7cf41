#!/usr/bin/env bash
# Compiles sources and headers each on its own (-fsyntax-only), with the flags a build without
# unity batches gives them, and lists every file that does not compile alone. A unity batch
# compiles several sources as one, so a source that leaves out an include of something it uses
# still builds as long as a neighbour in its batch includes it; the next file added or renamed
# moves the batches and breaks the build. This finds such files without building anything.
#   scripts/syntax-check.sh FILE...          the files named (sources or headers)
#   scripts/syntax-check.sh --since REV      every source and header changed since REV (commits,
#                                            the working tree and new untracked files)
#   scripts/syntax-check.sh --since-recorded the same since the commit in .ci/syntax-checked, at
#                                            which the whole tree last compiled file by file (.ci/run
#                                            checks this); fails when that commit is not in the clone
#   scripts/syntax-check.sh --all            every source and header of the tree
#   scripts/syntax-check.sh --all --record   the same, and on success writes the commit checked
#                                            into .ci/syntax-checked (what .ci/run checks from)
#   scripts/syntax-check.sh --since-recorded --record
#                                            every file changed since the recorded commit and every
#                                            file that includes one of them, directly or through
#                                            other headers of the tree (what compiling alone can
#                                            depend on), and on success records the commit as
#                                            --all --record does; the whole tree when a build
#                                            description (CMakeLists.txt, cmake/) changed, since
#                                            that changes the flags of every file
# The flags come from the compile commands of a build folder configured without unity batches
# (SYNTAX_BUILD_DIR, default build-syntax/ in the checked tree; configured on first use, and
# again when a file named is not in it). A header is compiled as a file that only includes it,
# with the flags of the nearest source of its target. A source that includes its own moc output
# ("X.moc") gets an empty one when the build folder has not generated it: it only adds
# definitions. A header that a source being checked includes first is checked as its start. JOBS (default: the number of cores) compiles run at once.
# SYNTAX_CXX names another compiler to check with (clang++, that of the fuzz build): its own
# build folder (default build-syntax-<compiler>/) is configured with it.
# Exit status: 0 when every file compiles alone, 1 when some do not (listed), 2 on misuse.
set -euo pipefail

usage() {
  sed -n '2,/^# Exit status/p' "${BASH_SOURCE[0]}" | sed 's/^# \{0,1\}//' >&2
  exit 2
}

# The tree to check: the one this script lies in, or, for a copy kept outside any tree, the
# git work tree of the first file named (or of the current folder).
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
if [ -n "${SYNTAX_CHECK_ROOT:-}" ]; then
  root="$(cd "$SYNTAX_CHECK_ROOT" && pwd)"
elif [ -f "$here/CMakeLists.txt" ] && [ -f "$here/scripts/build.sh" ]; then
  root="$here"
else
  probe="."
  for a in "$@"; do
    case "$a" in
      -*) ;;
      *) probe="$(dirname "$a")"; break ;;
    esac
  done
  root="$(git -C "$probe" rev-parse --show-toplevel 2>/dev/null)" ||
    { echo "syntax-check: $probe is not inside a git work tree" >&2; exit 2; }
fi

mode=files since="" record=0
files=()
while [ $# -gt 0 ]; do
  case "$1" in
    --since) [ $# -ge 2 ] || usage; mode=since since="$2"; shift 2 ;;
    --since-recorded) mode=since since=recorded; shift ;;
    --all) mode=all; shift ;;
    --record) record=1; shift ;;
    -h | --help) usage ;;
    -*) echo "syntax-check: unknown option $1" >&2; usage ;;
    *) files+=("$(realpath -m "$1")"); shift ;;
  esac
done
if [ "$record" = 1 ] && [ "$mode" != all ] && [ "$since" != recorded ]; then
  echo "syntax-check: --record goes with --all or --since-recorded" >&2
  exit 2
fi

cd "$root"
# The folders of the build's libraries and programs; cmake/pch holds the precompiled header
# lists, which are no one's sources.
select_code() { grep -E '\.(cpp|h)$' | grep -v -E '^(cmake|build[^/]*)/' || true; }
case "$mode" in
  all)
    mapfile -t rel < <(git ls-files | select_code)
    ;;
  since)
    if [ "$since" = recorded ]; then
      since="$(cat .ci/syntax-checked 2>/dev/null || true)"
      if [ -z "$since" ]; then
        echo "syntax-check: .ci/syntax-checked names no commit; run scripts/syntax-check.sh --all --record" >&2
        exit 2
      fi
      # A shallow clone may lack the commit: fetch the rest of the history once.
      if ! git rev-parse --verify -q "$since^{commit}" >/dev/null &&
        [ "$(git rev-parse --is-shallow-repository)" = true ]; then
        git fetch -q --unshallow || true
      fi
      if ! git rev-parse --verify -q "$since^{commit}" >/dev/null; then
        echo "syntax-check: the commit in .ci/syntax-checked ($since) is not in this clone; check the" \
          "whole tree with scripts/syntax-check.sh --all --record and commit .ci/syntax-checked" >&2
        exit 2
      fi
      echo "syntax-check: files changed since $(git log -1 --format='%h %cs' "$since"), when the whole tree was last checked"
    fi
    if ! git rev-parse --verify -q "$since^{commit}" >/dev/null; then
      echo "syntax-check: revision '$since' is not known to this clone" >&2
      exit 2
    fi
    mapfile -t rel < <({
      git diff --name-only --diff-filter=d "$since" --
      git ls-files --others --exclude-standard
    } | select_code | sort -u)
    if [ "$record" = 1 ]; then
      # Recording stands for the whole tree, so an unchanged file that includes a changed (or
      # deleted) header is checked again, and a change of the build description means all.
      mapfile -t changed < <({
        git diff --name-only "$since" --
        git ls-files --others --exclude-standard
      } | sort -u)
      if printf '%s\n' "${changed[@]}" | grep -q -E '(^|/)CMakeLists\.txt$|^cmake/'; then
        echo "syntax-check: the build description changed since $since: checking the whole tree"
        mapfile -t rel < <(git ls-files | select_code)
      else
        mapfile -t rel < <({ git ls-files; git ls-files --others --exclude-standard; } | select_code |
          sort -u | python3 -c "$(cat <<'PY'
import os, re, sys
changed = set(sys.argv[1:])
files = [line.strip() for line in sys.stdin if line.strip()]
# Quoted includes name a file of the tree beside the includer or from the tree's top (the one
# include folder of the tree); both readings count, and a name that resolves to nothing
# (a generated or deleted file) still links the includer to a changed path of that name.
included_by = {}
for f in files:
    try:
        text = open(f, errors="replace").read()
    except OSError:
        continue
    for inc in re.findall(r'^\s*#\s*include\s+"([^"]+)"', text, re.M):
        for target in {os.path.normpath(os.path.join(os.path.dirname(f), inc)), os.path.normpath(inc)}:
            included_by.setdefault(target, set()).add(f)
affected, todo = set(), list(changed)
while todo:
    path = todo.pop()
    if path in affected:
        continue
    affected.add(path)
    todo.extend(included_by.get(path, ()))
for f in files:
    if f in affected:
        print(f)
PY
)" "${changed[@]}")
        echo "syntax-check: ${#rel[@]} file(s) changed since $since or including one that did"
      fi
    fi
    ;;
  files)
    [ ${#files[@]} -gt 0 ] || usage
    rel=()
    for f in "${files[@]}"; do
      case "$f" in
        "$root"/*) rel+=("${f#"$root"/}") ;;
        *) echo "syntax-check: $f is not inside $root" >&2; exit 2 ;;
      esac
    done
    ;;
esac
if [ ${#rel[@]} -eq 0 ]; then
  echo "syntax-check: no sources or headers to check"
  exit 0
fi

compiler=()
build="${SYNTAX_BUILD_DIR:-$root/build-syntax}"
if [ -n "${SYNTAX_CXX:-}" ]; then
  command -v "$SYNTAX_CXX" >/dev/null || { echo "syntax-check: no compiler $SYNTAX_CXX" >&2; exit 2; }
  compiler=("-DCMAKE_CXX_COMPILER=$SYNTAX_CXX")
  build="${SYNTAX_BUILD_DIR:-$root/build-syntax-$(basename "$SYNTAX_CXX")}"
fi
configure() {
  echo "syntax-check: configuring $build without unity batches (no build)" >&2
  mkdir -p "$build"
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_UNITY_BUILD=OFF "${compiler[@]}" \
    >"$build/syntax-check-configure.log" 2>&1 ||
    { cat "$build/syntax-check-configure.log" >&2; echo "syntax-check: configure failed" >&2; exit 2; }
}
if [ ! -f "$build/compile_commands.json" ]; then
  configure
else
  # A source added since the folder was configured has no command yet. (A source that no
  # target of this configuration builds has none either; its folder's flags are taken.)
  for f in "${rel[@]}"; do
    case "$f" in *.cpp)
      [ -f "$f" ] && [ "$f" -nt "$build/compile_commands.json" ] || continue
      if ! grep -qF "\"file\": \"$root/$f\"" "$build/compile_commands.json"; then
        configure
        break
      fi
    esac
  done
fi

start=$(date +%s)
status=0
program="$(cat <<'PY'
import concurrent.futures, json, os, re, shlex, subprocess, sys, time

root, build, jobs, mode = sys.argv[1], sys.argv[2], int(sys.argv[3]), sys.argv[4]
asked = [line.strip() for line in sys.stdin if line.strip()]
commands = {}
for entry in json.load(open(os.path.join(build, "compile_commands.json"))):
    path = os.path.normpath(entry["file"])
    if path.startswith(root + "/") and path.endswith(".cpp"):
        commands[os.path.relpath(path, root)] = entry
# the compiler the commands run (after ccache, when they go through it)
compiler = next((a for e in commands.values() for a in shlex.split(e["command"])
                 if "ccache" not in os.path.basename(a)), "c++")

def includes_of(path):
    try:
        with open(os.path.join(root, path), errors="replace") as f:
            return re.findall(r'^\s*#\s*include\s+"([^"]+)"', f.read(), re.M)
    except OSError:
        return []

def nearest_source(path):
    """The compile command of the source whose folder shares the longest path with PATH's."""
    parts = os.path.dirname(path).split("/")
    best, best_len = None, -1
    for src in commands:
        sparts = os.path.dirname(src).split("/")
        n = 0
        while n < min(len(parts), len(sparts)) and parts[n] == sparts[n]:
            n += 1
        same = n == len(parts) == len(sparts)
        key = (n, same, src.endswith("Test.cpp") == ("/tests" in path), src)
        if best is None or key > best_len:
            best, best_len = src, key
    return commands[best] if best is not None and best_len[0] > 0 else None

stubs = os.path.join(build, "syntax-check-moc")
os.makedirs(stubs, exist_ok=True)

def command_for(path):
    entry = commands.get(path)
    header = not path.endswith(".cpp")
    if entry is None:
        entry = nearest_source(path)
        if entry is None:
            return None, None
    args = shlex.split(entry["command"])
    out, skip = [], False
    for a in args:
        if skip:
            skip = False
            continue
        if a in ("-o", "-MF", "-MT", "-MQ"):
            skip = True
            continue
        if a in ("-c", "-MD", "-MMD") or os.path.normpath(a) == os.path.normpath(entry["file"]):
            continue
        if re.fullmatch(r"-O\d|-Os|-g\d?", a):
            continue
        out.append(a)
    out += ["-fsyntax-only", "-w", "-I" + stubs]
    for inc in includes_of(path):
        if inc.endswith(".moc") and "/" not in inc:
            stub = os.path.join(stubs, inc)
            if not os.path.exists(stub):
                open(stub, "a").close()
    if header:
        return out + ["-x", "c++", "-"], '#include "%s"\n' % path
    return out + [os.path.join(root, path)], None

def check(path):
    if not os.path.exists(os.path.join(root, path)):
        return path, True, ""
    cmd, stdin = command_for(path)
    if cmd is None:
        return path, False, "no compile command of a neighbouring source to take flags from\n"
    begin = time.monotonic()
    run = subprocess.run(cmd, input=stdin, cwd=entry_dir, capture_output=True, text=True)
    seconds[path] = time.monotonic() - begin
    return path, run.returncode == 0, run.stderr

# A header that a source being checked includes before anything else is compiled alone as
# the start of that source: it needs no compile of its own.
def first_directive(path):
    try:
        with open(os.path.join(root, path), errors="replace") as f:
            for line in f:
                if line.lstrip().startswith("#") and not line.lstrip().startswith("#pragma"):
                    m = re.match(r'\s*#\s*include\s+"([^"]+)"', line)
                    return m.group(1) if m else None
    except OSError:
        pass
    return None

covered = {}
for path in asked:
    if path.endswith(".cpp") and path in commands:
        first = first_directive(path)
        if first and first.endswith(".h"):
            covered.setdefault(first, path)
alone = [p for p in asked if not (p.endswith(".h") and p in covered)]

entry_dir = build
seconds = {}
failed = []
with concurrent.futures.ThreadPoolExecutor(max_workers=max(1, jobs)) as pool:
    for done in concurrent.futures.as_completed([pool.submit(check, p) for p in alone]):
        path, ok, err = done.result()
        if not ok:
            failed.append(path)
            lines = [l for l in err.splitlines() if "error" in l] or err.splitlines()
            print("does not compile alone: %s" % path, flush=True)
            for l in lines[:8]:
                print("    " + l.replace(root + "/", ""), flush=True)
# A header checked through its source fails with it.
for header, source in covered.items():
    if header in asked and source in failed:
        failed.append(header)
        print("does not compile alone: %s (the start of %s)" % (header, source), flush=True)
# The time of each file, slowest first, for finding what makes the check (and the build) slow.
with open(os.path.join(build, "syntax-check-times.txt"), "w") as f:
    for path, s in sorted(seconds.items(), key=lambda item: -item[1]):
        f.write("%7.2f %s\n" % (s, path))
print("syntax-check: %d file(s) compiled alone by %s, %d did not (%d header(s) as the start of their source)"
      % (len(asked) - len(failed), os.path.basename(compiler), len(failed), len([h for h in covered if h in asked])))
for path in failed:
    print("  " + path)
sys.exit(1 if failed else 0)
PY
)"
printf '%s\n' "${rel[@]}" | python3 -c "$program" "$root" "$build" "${JOBS:-$(nproc)}" "$mode" || status=$?
echo "syntax-check: $(($(date +%s) - start)) s with ${JOBS:-$(nproc)} jobs"
if [ "$status" = 0 ] && [ "$record" = 1 ]; then
  if [ -n "$(git status --porcelain --untracked-files=no -- '*.cpp' '*.h')" ]; then
    echo "syntax-check: the work tree has uncommitted changes of sources; nothing recorded" >&2
  else
    git rev-parse HEAD >.ci/syntax-checked
    echo "syntax-check: recorded $(git rev-parse --short HEAD) in .ci/syntax-checked (commit it)"
  fi
fi
exit "$status"
