// The text a failure toast shows: rejections from the host are plain texts, everything
// else carries a message.
export function failureText(error) {
  if (error && typeof error === 'object' && 'message' in error) return String(error.message);
  return String(error);
}
