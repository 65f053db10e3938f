// Folding of outline groups. Heights are animated through max-height, so an unfolded
// container is measured without a limit and then pinned to its own height.

function childrenOf(group) {
  return group.querySelector(':scope > .toc-children');
}

function setArrow(group, degrees) {
  const icon = group.querySelector(':scope > .toc-grp-h .toc-arrow svg');
  if (icon) icon.style.transform = `rotate(${degrees}deg)`;
}

function close(group) {
  group.classList.add('folded');
  setArrow(group, -90);
  const children = childrenOf(group);
  if (children) children.style.maxHeight = '0px';
}

function fitHeight(container) {
  container.style.maxHeight = `${container.scrollHeight}px`;
}

export function foldGroup(group) {
  close(group);
  group.querySelectorAll('.toc-grp').forEach(close);
}

// Groups nested inside stay as they were; the enclosing open groups grow to fit.
export function unfoldGroup(group) {
  group.classList.remove('folded');
  setArrow(group, 0);
  const children = childrenOf(group);
  if (!children) return;
  children.style.maxHeight = 'none';
  requestAnimationFrame(() => {
    fitHeight(children);
    for (let outer = group.parentElement?.closest('.toc-grp'); outer; outer = outer.parentElement?.closest('.toc-grp')) {
      if (outer.classList.contains('folded')) continue;
      const container = childrenOf(outer);
      if (container) fitHeight(container);
    }
  });
}

export function toggleGroup(group) {
  if (group.classList.contains('folded')) unfoldGroup(group);
  else foldGroup(group);
}

function depthOf(element) {
  let depth = 0;
  for (let e = element.parentElement; e; e = e.parentElement) depth += 1;
  return depth;
}

// Fold-all button: unfolds everything when every group is folded, else folds everything.
export function toggleAllGroups(toc, button) {
  const groups = [...toc.querySelectorAll('.toc-grp')];
  if (groups.length === 0) return;
  if (groups.every((g) => g.classList.contains('folded'))) {
    groups.forEach((g) => {
      g.classList.remove('folded');
      setArrow(g, 0);
    });
    requestAnimationFrame(() => {
      // Deepest first, so every container is measured with its inner ones already open.
      const containers = [...toc.querySelectorAll('.toc-children')]
        .map((c) => ({ c, depth: depthOf(c) }))
        .sort((a, b) => b.depth - a.depth);
      for (const { c } of containers) {
        c.style.maxHeight = 'none';
        fitHeight(c);
      }
    });
    button.classList.add('expanded');
  } else {
    groups.forEach(close);
    button.classList.remove('expanded');
  }
}
