# Shared by the checks that make a minimal Debian root; sourced, with $suite set.

# The archive apt on this machine uses for the suite: the first URI of an enabled binary
# source (one-line or deb822 form) that lists it. Prints nothing when there is none.
host_mirror() {
    local etc=${1:-/etc/apt} files=() f
    for f in "$etc/sources.list" "$etc"/sources.list.d/*.list "$etc"/sources.list.d/*.sources; do
        [ -f "$f" ] && files+=("$f")
    done
    [ ${#files[@]} -gt 0 ] || return 0
    awk -v suite="$suite" '
        function usable(uri) { return uri ~ /^(https?|file):/ }
        function stanza_end(    u) {
            split(uris, u, " ")
            if (!found && (" " types " ") ~ / deb / && tolower(enabled) != "no" &&
                (" " suites " ") ~ (" " suite " ") && usable(u[1])) {
                print u[1]
                found = 1
            }
            types = uris = suites = enabled = ""
        }
        found { exit }
        FNR == 1 { stanza_end() }
        /^[[:space:]]*#/ { next }
        /^[[:space:]]*deb[[:space:]]/ {
            n = 2
            if ($n ~ /^\[/) {
                while (n <= NF && $n !~ /\]$/) n++
                n++
            }
            if ($(n + 1) == suite && usable($n)) { print $n; found = 1 }
            next
        }
        /^[[:space:]]*$/ { stanza_end(); next }
        {
            field = tolower($1)
            value = $0
            sub(/^[^:]*:[[:space:]]*/, "", value)
            if (field == "types:") types = value
            else if (field == "uris:") uris = value
            else if (field == "suites:") suites = value
            else if (field == "enabled:") enabled = value
        }
        END { if (!found) stanza_end() }
    ' "${files[@]}"
}
