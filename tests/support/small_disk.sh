#!/usr/bin/env bash
# Small ext2 disks of a screen test's own, for saves on a nearly full disk.
# Sourced by the test (mv_private_mounts, mv_small_ext2) and by the session
# script it runs on the virtual screen (mv_fill_until).

# mv_private_mounts "$0" "$@": runs the test again in a mount namespace of
# its own, so that its disks are seen by nobody else and go with it; skips
# (77) where it is not root or has no such namespace.
mv_private_mounts() {
  [ -z "${MV_PRIVATE_MOUNTS:-}" ] || return 0
  [ "$(id -u)" = 0 ] || { echo "not root: cannot mount a disk"; exit 77; }
  unshare -m --propagation private true 2>/dev/null || { echo "no mount namespace of our own"; exit 77; }
  MV_PRIVATE_MOUNTS=1 exec unshare -m --propagation private "$@"
}

# mv_small_ext2 SIZE DIR: an ext2 disk of SIZE (as truncate takes it) with
# 1 KiB blocks, none kept for root, mounted at DIR (made here) from the
# image DIR.img. The caller's EXIT trap unmounts it. Skips (77) where no
# loop-mounted disk can be had.
mv_small_ext2() {
  mkdir "$2"
  truncate -s "$1" "$2.img"
  mkfs.ext2 -q -F -b 1024 -m 0 -N 128 "$2.img" >/dev/null 2>&1
  mount -o loop "$2.img" "$2" 2>/dev/null || { echo "no loop-mounted disk here"; exit 77; }
}

# mv_fill_until DIR BLOCKS: fills the disk mounted at DIR with files named
# filler* until exactly BLOCKS blocks are free.
mv_fill_until() {
  local disk=$1 free i=0
  free=$(stat -f -c %a "$disk")
  if [ "$free" -gt $(($2 + 32)) ]; then head -c $(((free - $2 - 32) * 1024)) /dev/zero >"$disk/filler"; fi
  while free=$(stat -f -c %a "$disk"); [ "$free" -gt "$2" ]; do
    head -c 1024 /dev/zero >"$disk/filler$i"
    i=$((i + 1))
    [ "$(stat -f -c %a "$disk")" -lt "$free" ] || mv_fail "the disk takes no more files"
  done
  [ "$free" -ne $(($2 - 1)) ] || rm "$disk/filler0"
  [ "$(stat -f -c %a "$disk")" = "$2" ] || mv_fail "could not leave $2 blocks free"
}
